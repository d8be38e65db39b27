#pragma once
// The stock boxes of the statement dialogs: "Opening Stock Value",
// "Cosing Stock Value" and "C&alculate Stock Values".
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace finalacc {
struct StockBoxes {
    QLineEdit* op = nullptr;
    QLineEdit* cl = nullptr;
    QPushButton* cal = nullptr;
};
// Adds the boxes to the form at the given top (twips).
StockBoxes AddStockBoxes(QWidget* form, int topTw);
// The number of a box: its leading number, 0 when empty.
double BoxValue(const QLineEdit* box);
}
