#pragma once
// What the bill print dialogs hand every bill template: the company's
// name, address, phone and sales-tax numbers as named formulas 1 to 9.
#include "platform/report/ReportControl.h"

// stateName: "CompState" or "Compstate", as each dialog's templates name
// it; withPhone2: the phone formula is "phone / phone 2" (else the phone).
void SetCompanyFormulas(report::ReportControl& cr, const QString& stateName, bool withPhone2);
