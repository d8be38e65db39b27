/*
 * Tests the lookups from a document id. These give the id's type code, the party side it affects
 * and whether it moves stock only, into stock or out of stock. Every id from -5 to 300 is checked
 * against lists and sets written out one id at a time.
 */
#include "common/DocTypes.h"

#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {
// The id lists written out one id at a time, to check every id from -5 to 300.
const std::vector<std::pair<const char*, std::vector<int>>> kTypeLists = {
    {"OPBL", {-1}},
    {"PURC", {1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150, 151, 170, 225, 229}},
    {"SALE", {2, 5, 7, 14, 87, 93, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 135, 141, 146, 148, 161,
              162, 163, 165, 210, 224, 228}},
    {"MRNS", {3, 9, 78, 88, 94, 125, 126, 127, 132, 166, 167, 168, 169, 172, 199}},
    {"DLCH", {4, 10, 79, 89, 95, 128, 129, 130, 131, 133, 149, 152, 156, 157, 158, 159, 171, 173}},
    {"SLRT", {11, 80, 90, 96, 142}},
    {"PRRT", {12, 81, 91, 97}},
    {"RCPT", {15, 67, 136, 160, 175}},
    {"PMNT", {16, 68}},
    {"EXSTK", {52, 83, 101, 103}},
    {"SHSTK", {53, 82, 100, 102}},
    {"CSDP", {62}}, {"CSWT", {63}},
    {"JV", {64, 69, 138, 139}},
    {"DRNT", {65, 70, 137, 154}},
    {"CRNT", {66, 71}},
    {"GDM", {72, 73}}, {"BILL", {75, 76}}, {"QTN", {77}},
    {"OPSTK", {84, 85, 98, 99, 202}},
    {"OPD", {140}}, {"MCONV", {200, 201}}, {"TRANS", {183, 184, 204, 205}}, {"PATTI", {220}}, {"TR-6", {176}},
    {"LR", {257}},
};
// The credit side is the purchase, sales return and receipt ids, except 229.
const std::set<int> kCredit = {1, 6, 8, 13, 86, 92, 107, 109, 111, 113, 115, 117, 119, 121, 123, 134, 150, 151, 170, 225,
                               11, 80, 90, 96, 142, 15, 67, 136, 160, 175};
// The debit side is the sale, purchase return, payment and bill ids.
const std::set<int> kDebit = {2, 5, 7, 14, 87, 93, 104, 105, 106, 108, 110, 112, 114, 116, 118, 120, 122, 124, 135, 141,
                              146, 148, 161, 162, 163, 165, 210, 224, 228, 12, 81, 91, 97, 16, 68, 75, 76};
// Some ids here, such as 153, 177 and 178, have no type code but still count as stock only.
const std::set<int> kStockOnly = {3, 4, 9, 10, 72, 73, 78, 79, 88, 89, 94, 95, 125, 126, 127, 128, 129, 130, 131, 132, 133,
                                  149, 152, 153, 156, 157, 158, 159, 166, 167, 168, 169, 171, 172, 173, 177, 178};
// 225 is also in kOut, so the stock-in and stock-out checks are not exclusive.
const std::set<int> kIn = {1, 3, 6, 8, 9, 11, 13, 52, 78, 80, 83, 86, 88, 90, 92, 94, 96, 101, 103, 107, 109, 111, 113,
                           115, 117, 119, 121, 123, 125, 126, 127, 132, 134, 150, 151, 153, 166, 167, 168, 169, 170, 172,
                           177, 180, 197, 199, 200, 223, 225};
const std::set<int> kOut = {2, 4, 5, 7, 10, 12, 53, 72, 73, 79, 81, 82, 87, 89, 91, 93, 95, 97, 100, 102, 104, 105, 106,
                            108, 110, 112, 114, 116, 118, 120, 122, 124, 128, 130, 131, 133, 135, 141, 146, 148, 149, 152,
                            156, 157, 158, 159, 161, 162, 163, 164, 165, 171, 173, 178, 179, 181, 186, 196, 201, 209, 210,
                            224, 225, 228};
} // namespace

TEST(DocTypes, EveryIdGetsTheCodeOfItsFirstList)
{
    std::map<int, QString> expected;
    for (const auto& [code, ids] : kTypeLists)
        for (int id : ids) expected.emplace(id, QString::fromLatin1(code));   // the first list wins
    // An id in no list must give an empty QString, so every id from -5 to 300 that lacks a code is
    // checked as well.
    for (int id = -5; id <= 300; ++id) {
        const auto it = expected.find(id);
        EXPECT_EQ(GetDocType(id), it == expected.end() ? QString() : it->second) << id;
    }
    EXPECT_EQ(GetDocType(13), "PURC");
    EXPECT_EQ(GetDocType(14), "SALE");
    // 164, 179 and 180 move stock but have no type code.
    for (int id : {30, 164, 179, 180, 300, -2}) EXPECT_EQ(GetDocType(id), "") << id;
}

TEST(DocTypes, PartySideAndStockMovementOfEveryId)
{
    for (int id = -5; id <= 300; ++id) {
        // The result is 2 for the credit set, 1 for the debit set and 0 for any other id. The two
        // sets share no id.
        EXPECT_EQ(GetDocActEff(id), kCredit.count(id) ? 2 : kDebit.count(id) ? 1 : 0) << id;
        EXPECT_EQ(IsStkOnlyDoc(id), kStockOnly.count(id) == 1) << id;
        EXPECT_EQ(IsStkInDoc(id), kIn.count(id) == 1) << id;
        EXPECT_EQ(IsStkOutDoc(id), kOut.count(id) == 1) << id;
    }
    // 229 has the purchase code but no party side, so the side does not follow from the type code
    // alone.
    EXPECT_EQ(GetDocActEff(229), 0);
    EXPECT_EQ(GetDocType(229), "PURC");
    EXPECT_EQ(GetDocActEff(142), 2);
    EXPECT_FALSE(IsStkOnlyDoc(164));
    EXPECT_TRUE(IsStkOnlyDoc(130));
    EXPECT_TRUE(IsStkInDoc(225) && IsStkOutDoc(225));
}
