/*
 * Creates the labelled opening and closing stock boxes and the Calculate button on a form, and
 * reads a box back as a number.
 */
#include "finalaccounts/ui_StockBoxes.h"

#include "platform/db/Value.h"
#include "platform/ui/Kit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace finalacc {

// Rows are placed at topTw and topTw + 400, and the button sits beside them at topTw + 150. The
// block ends 730 twips below topTw, inside the caller's 900 twip shift.
StockBoxes AddStockBoxes(QWidget* form, int topTw)
{
    StockBoxes b;
    auto* l1 = new QLabel(QStringLiteral("Opening Stock Value"), form);
    kit::Place(l1, 120, topTw + 40, 1900, 285);
    b.op = new QLineEdit(form);
    kit::Name(b.op, QStringLiteral("TxtOpStk"));
    kit::Place(b.op, 2050, topTw, 1400, 330);
    auto* l2 = new QLabel(QStringLiteral("Cosing Stock Value"), form);
    kit::Place(l2, 120, topTw + 440, 1900, 285);
    b.cl = new QLineEdit(form);
    kit::Name(b.cl, QStringLiteral("TxtClStk"));
    kit::Place(b.cl, 2050, topTw + 400, 1400, 330);
    b.cal = new QPushButton(QStringLiteral("C&alculate Stock Values"), form);
    kit::Name(b.cal, QStringLiteral("cmdCal"));
    kit::Place(b.cal, 3600, topTw + 150, 2300, 420);
    for (QLineEdit* box : {b.op, b.cl}) {
        kit::SetNumeric(box, true);
        box->setAlignment(Qt::AlignRight);
    }
    return b;
}

// The text is parsed with db::Val.
double BoxValue(const QLineEdit* box) { return db::Val(box->text()); }

} // namespace finalacc
