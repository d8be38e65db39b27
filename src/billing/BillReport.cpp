/*
 * Fills formulas 1 to 9 of a bill template from the open company's details, each written as the
 * formula name, "= " and the quoted value.
 */
#include "billing/BillReport.h"

#include "common/TextLayout.h"
#include "platform/context/WorkContext.h"

void SetCompanyFormulas(report::ReportControl& cr, const QString& stateName, bool withPhone2)
{
    const WorkContext& c = Ctx();
    // Each value is quoted by report::Quote; for example, formula 4 reads CompCity= followed by
    // the quoted city.
    auto set = [&](int index, const QString& name, const QString& value) { cr.Formulas(index) = name + QStringLiteral("= ") + report::Quote(value); };
    set(1, QStringLiteral("CompName"), c.strCompName);
    set(2, QStringLiteral("CompAdd1"), c.strCompAdd1);
    set(3, QStringLiteral("CompAdd2"), c.strCompAdd2);
    set(4, QStringLiteral("CompCity"), c.strCompCity);
    set(5, QStringLiteral("CompPin"), c.strCompPin);
    set(6, stateName, c.strCompState);
    set(7, QStringLiteral("CompPhone"), withPhone2 ? JoinParts({c.strCompPhone, c.strCompPhone2}, QStringLiteral(" / ")) : c.strCompPhone);
    set(8, QStringLiteral("LST"), c.strSSTNo);
    set(9, QStringLiteral("CST"), c.strCSTNo);
}
