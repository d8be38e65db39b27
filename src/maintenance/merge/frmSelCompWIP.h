#pragma once
// The merge's choice of a source company and year: the companies of
// another data folder's system database, read through a connection of the
// picker's own that only reads. The choice goes to Ctx().intSrcNewId and
// intSrcOldId (0 when cancelled).
#include "platform/db/Connection.h"
#include "shell/frmSelAccQel2.h"

class frmSelCompWIP : public CompanyYearTree {
    Q_OBJECT
public:
    explicit frmSelCompWIP(QWidget* parent = nullptr);
    // Opens the picker's connection to StrPath's KVSYSDB.MDB; false (with the
    // message shown) when it cannot be read.
    bool OpenConnection(const QString& StrPath);

protected:
    QString SystemDbPath() const override { return path_; }
    QList<CompanyEntry> Companies() const override;
    QString CompanyText(int newId, const QString& name) const override;
    void Choose(int newId, int oldId, QTreeWidgetItem* companyNode) override;

private:
    QString path_;
    db::ConnPtr cn_;
};
