#pragma once
// The company details editor: the particulars of the open company's NewMst row.
#include <QMap>
#include <QWidget>

class QLineEdit;
class QPushButton;

class frmNewInfo : public QWidget {
    Q_OBJECT
public:
    explicit frmNewInfo(QWidget* parent = nullptr);
    void search();   // loads the open company's row into the boxes
    void clear();    // empties the boxes but the name and both second address lines
    void cmdsave_Click();
    QLineEdit* Box(const QString& name) const { return boxes_.value(name); }
    QPushButton* cmdsave = nullptr;
    QPushButton* cmdcancel = nullptr;
    QPushButton* cmdclose = nullptr;
private:
    QMap<QString, QLineEdit*> boxes_;        // by control name
    QMap<QString, QString> columnOf_;        // control name -> NewMst column
    QString shown_;                          // the stamp of the row the boxes show
};
