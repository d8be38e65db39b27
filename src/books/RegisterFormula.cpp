/*
 * Builds the selection-formula texts of the registers that read the voucher tables, and runs the
 * account look-ups of their windows. Each formula is joined from fixed pieces in a set order.
 * Period opens the date range and leaves the last date( open. Each builder then adds text that
 * closes it and ends with "{File1.NewId}=". Scope supplies the company number, year and quoted
 * status. In the look-ups, TypeList fills the first placeholders, so any later values must be
 * pushed in the order their marks appear.
 */
#include "books/RegisterFormula.h"

#include "platform/report/Formula.h"

namespace books {

namespace {

// A month or day below 10 gets a leading zero and a larger one a leading blank, so 4 gives "04"
// and 10 gives " 10".
QString Two(int n) { return n < 10 ? QStringLiteral("0") + QString::number(n) : QStringLiteral(" ") + QString::number(n); }

QString Period(const QDate& from, const QDate& to)
{
    // The upper bound's date( is left without its closing parenthesis, so each caller's next piece
    // starts with ")".
    return QStringLiteral("{File1.DocDate} >= date(") + FormulaDateArgs(from) + QStringLiteral(") and {File1.DocDate} <= date(") +
           FormulaDateArgs(to);
}

QString Scope(const FormulaScope& s)
{
    // Starts with the bare company number, so it must follow text that ends in "{File1.NewId}=";
    // the status is quoted while both ids go in as numbers.
    return QString::number(s.newId) + QStringLiteral(" and {File1.OldId}=") + QString::number(s.oldId) +
           QStringLiteral(" and {File1.SttsId}=") + report::Quote(s.stts);
}

QString TypeList(db::Params& p, const QStringList& types)
{
    // Adds one ? per type and pushes the types into p in the same order; an empty list yields an
    // empty string and pushes nothing.
    QStringList marks;
    for (const QString& t : types) {
        marks << QStringLiteral("?");
        p.push_back(t);
    }
    return marks.join(QStringLiteral(", "));
}

} // namespace

QString FormulaDateArgs(const QDate& d)
{
    return QStringLiteral(" ") + QString::number(d.year()) + QLatin1Char(',') + Two(d.month()) + QLatin1Char(',') + Two(d.day());
}

QString ReceiptPaymentFormula(RegisterKind kind, const QDate& from, const QDate& to, bool cashSelected, long long cashId,
                              bool partySelected, long long partyId, const FormulaScope& scope)
{
    const bool rcpt = kind == RegisterKind::Receipt;
    QString f = Period(from, to);
    // With no cash account chosen, every voucher of the kind in the period passes; otherwise only
    // those whose File1 account is cashId.
    if (!cashSelected) {
        f += rcpt ? QStringLiteral(") and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=")
                  : QStringLiteral(")and ({File1.DocId}='16' OR {File1.DocId}='68') and {File1.NewId}=");
    } else {
        f += QStringLiteral(")and {File1.ActId} = ") + QString::number(cashId) +
             (rcpt ? QStringLiteral(" and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=")
                   : QStringLiteral("and ({File1.DocId}='16' OR {File1.DocId}='68') and {File1.NewId}="));
    }
    f += Scope(scope);
    // The party test is on File2, so it selects by the vouchers' lines, not their headers.
    if (partySelected) f += QStringLiteral(" and {File2.ActId}=") + QString::number(partyId);
    return f;
}

QString ChequeListCondition(int list)
{
    // Compares the first character of the trimmed File1Ext with the list number as quoted text, so
    // list 2 keeps extensions starting with 2.
    return QStringLiteral(" and Left( Trim({File1.File1Ext}),1 ) = ") + report::Quote(QString::number(list));
}

QString CashDepositFormula(bool withdrawal, const QDate& from, const QDate& to, long long bankId, const FormulaScope& scope)
{
    return Period(from, to) + QStringLiteral(")and {File1.ActId} = ") + QString::number(bankId) +
           (withdrawal ? QStringLiteral("and {File1.DocId}='63' and {File1.NewId}=")
                       : QStringLiteral("and {File1.DocId}='62' and {File1.NewId}=")) +
           Scope(scope);
}

QString ExpenseIncomeFormula(bool income, const QDate& from, const QDate& to, bool selected, long long actId,
                             const FormulaScope& scope)
{
    QString f = Period(from, to);
    if (!selected) {
        f += income ? QStringLiteral(") and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=")
                    : QStringLiteral(")and ({File1.DocId}='16' OR {File1.DocId}='68')  and {File1.NewId}=");
    } else {
        f += QStringLiteral(")and {File1.ActId} = ") + QString::number(actId) +
             (income ? QStringLiteral(" and ({File1.DocId}='15' OR {File1.DocId}='67') and {File1.NewId}=")
                     : QStringLiteral("and ({File1.DocId}='16' OR {File1.DocId}='68') and {File1.NewId}="));
    }
    f += Scope(scope);
    const QString type = income ? QStringLiteral("INCO") : QStringLiteral("EXPN");
    // In both branches the quoted group type goes last.
    if (!selected) f += income ? QStringLiteral(" and {ActGrpMst.ActGrpType}=") : QStringLiteral(" and{ActGrpMst.ActGrpType}=");
    else f += QStringLiteral("and {ActGrpMst.ActGrpType}=");
    return f + report::Quote(type);
}

QString TitleFormula(const QString& title) { return NamedFormula(QStringLiteral("RptTitle"), title); }

QString NamedFormula(const QString& name, const QString& value) { return name + QStringLiteral("= ") + report::Quote(value); }

namespace lookup {

QStringList AccountNames(db::Connection& mst, const QStringList& types, int newId)
{
    db::Params p;
    QString sql;
    if (types.isEmpty()) {
        sql = QStringLiteral("SELECT ActName FROM ActMst WHERE NewId = ?");
    } else {
        sql = QStringLiteral("SELECT ActMst.ActName FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = ActGrpMst.ActGrpId "
                             "AND ActGrpMst.ActGrpType IN (%1) AND ActMst.NewId = ?").arg(TypeList(p, types));
    }
    // newId is pushed after TypeList's types, which matches the ? that follows IN (...) in the
    // text.
    p.push_back(newId);
    QStringList out;
    db::Recordset rs = mst.Query(sql + QStringLiteral(" ORDER BY ActMst.ActId"), p);
    while (rs.next()) out << rs[0].toString();
    return out;
}

QString NameByCode(db::Connection& mst, long long id, const QStringList& types, int newId)
{
    db::Params p;
    QString sql;
    if (types.isEmpty()) {
        sql = QStringLiteral("SELECT ActName FROM ActMst WHERE ActMst.ActId = ? AND NewId = ?");
        p = {id, newId};
    } else {
        // TypeList runs while the text is built, so the types are in p before id and newId, in the
        // order of the marks.
        sql = QStringLiteral("SELECT ActMst.ActName FROM ActMst, ActGrpMst WHERE ActMst.ActGrpId = ActGrpMst.ActGrpId "
                             "AND ActGrpMst.ActGrpType IN (%1) AND ActMst.ActId = ? AND ActMst.NewId = ?").arg(TypeList(p, types));
        p.push_back(id);
        p.push_back(newId);
    }
    db::Recordset rs = mst.Query(sql, p);
    // Only the first matching row is read; no match gives an empty string.
    return rs.eof() ? QString() : rs[0].toString();
}

QString IdByName(db::Connection& mst, const QString& name, int newId)
{
    // Both the stored name and the argument are trimmed and upper-cased in SQL, so " cash " finds
    // "CASH".
    db::Recordset rs = mst.Query(QStringLiteral("SELECT ActId FROM ActMst WHERE upper(trim(ActName)) = upper(trim(?)) AND NewId = ?"),
                                 {name, newId});
    return rs.eof() ? QString() : rs[0].toString();
}

} // namespace lookup

} // namespace books
