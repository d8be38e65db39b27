#pragma once
// "Select Link": the link definitions (AgQDef) whose target is a bill's
// own document, by link name, with the name of their base document, for
// the bill's "Load from Lin&k". "&Ok" (or Enter on the list) leaves the
// chosen AgQDefId in the working context's lngSrchId; "&Cancel", Escape,
// the title bar's close box, an empty list and a list that could not be
// read leave 0 there.
#include <QDialog>

class ListView;
class QPushButton;

class frmSearchLink : public QDialog {
    Q_OBJECT
public:
    explicit frmSearchLink(QWidget* parent = nullptr);

    // Lists the definitions of the company whose target is the family and
    // document id (KVDocType, KVDocId); the first becomes the choice.
    void PopLinks(int KVDocType, int KVDocId);
    // PopLinks, the picker shown modally over parent, then lngSrchId.
    static long Pick(int family, int docId, QWidget* parent);

    ListView* lvwDoc = nullptr;
    QPushButton* cmdDoc0 = nullptr;   // "&Ok"
    QPushButton* cmdDoc1 = nullptr;   // "&Cancel"

    long Choice() const { return lngChoice_; }

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void cmdDoc_Click(int index);
    long lngChoice_ = 0;
};
