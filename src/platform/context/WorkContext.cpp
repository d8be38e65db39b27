/*
 * Holds the one working context, created on first use, and builds the standard record filter and
 * the per-company file names.
 */
#include "platform/context/WorkContext.h"

namespace {
WorkContext* g_ctx = nullptr;
}

WorkContext& Ctx()
{
    if (!g_ctx) g_ctx = new WorkContext;
    return *g_ctx;
}

void ResetWorkContext()
{
    // Ctx() first, so a reset before any use still has an instance; only ProgramFolder survives.
    QString folder = Ctx().ProgramFolder;
    *g_ctx = WorkContext{};
    g_ctx->ProgramFolder = folder;
}

void WorkContext::RebuildStdWhere()
{
    // NewId 7, OldId 3, SttsId "1" gives "NewId = 7 And OldId = 3 And SttsId = '1'".
    strStdWhere = QStringLiteral("NewId = %1 And OldId = %2 And SttsId = '%3'").arg(NewId).arg(OldId).arg(SttsId);
}

QString MastersFileName(int newId) { return QStringLiteral("M%1.sdb").arg(newId); }
QString CompSetFileName(int newId) { return QStringLiteral("X%1.sdb").arg(newId); }
QString SecureFileName(int newId) { return QStringLiteral("S%1.sdb").arg(newId); }
QString FrmtFileName(int newId) { return QStringLiteral("F%1.sdb").arg(newId); }
QString YearFileName(int newId, int oldId) { return QStringLiteral("T%1_%2.sdb").arg(newId).arg(oldId); }
