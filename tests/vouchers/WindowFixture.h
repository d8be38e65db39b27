#pragma once
// A grid or cash voucher window driven as a user drives it, over the
// default company with the voucher fixture's accounts, a second bank and a
// personal account under a control account.
#include "vouchers/WindowDriver.h"

template <class W>
class WindowTest : public VoucherWindowTest<W> {
protected:
    using Base = VoucherWindowTest<W>;
    using Base::boxes;
    using Base::box;
    using Base::click;
    using Base::cn;
    using Base::frm;
    using Base::guard;
    using Base::journal;
    using Base::open;
    using Base::reactivate;
    using Base::type;

    static constexpr long kHdfc = 44, kPers = 45;

    void SetUp() override
    {
        Base::SetUp();
        Ctx().cnMst->Execute(QStringLiteral(
            "INSERT INTO ActGrpMst (ActGrpId, ActGrpName, ActGrpType, ActGrpCode, ActGrpExt, NewId, OldId) VALUES "
            "(31, 'Staff Personal', 'PERS', 'PERS', '0', 1, 1)"));
        Ctx().cnMst->Execute(QStringLiteral(
            "INSERT INTO ActMst (ActId, NewId, OldId, ActName, ActGrpId, ActUsrCode1) VALUES "
            "(44, 1, 1, 'HDFC Bank', 3, 'HDFC'), (45, 1, 1, 'Anil (staff)', 31, 'ANIL')"));
        // No edit/delete password: the guard's dialog is answered with OK.
        ClearEditDeletePassword();
        open();
    }
    // A new voucher through the number box (Yes to the question, if asked).
    void begin(const QString& prefix)
    {
        boxes.Answer(vb::Yes);
        type(box("txtDocNo", 0), prefix);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        boxes.Clear();
    }
    void show(long id)
    {
        frm->lngFile1Id = id;
        frm->ShowVoucher();
    }
    void edit()
    {
        {
            auto g = guard();
            click(1);
        }
        reactivate();
    }
    // Delete with the answers given to the questions that come.
    void remove(std::initializer_list<int> answers)
    {
        boxes.Answers(answers);
        {
            auto g = guard();
            click(2);
        }
        reactivate();
    }
    // A voucher stored without the window.
    long store(int docId, long header, const char* eff, std::vector<std::pair<long, double>> lines, long long no,
               const QString& chq = {}, long under = 0)
    {
        vchr::Voucher v = journal(header, eff, lines, QStringLiteral("V/"), no);
        v.docId = docId;
        v.chqNo = chq;
        if (under) v.lines[0].underId = under;
        vchr::Protocol p;
        p.docId = docId;
        p.headerBillWise = false;
        return vchr::SaveVoucher(cn, p, v, {}, {}, vchr::AcceptProposal).file1Id;
    }

};
