#pragma once
// The four entries of the manager's menu, each a list browser over its file.
namespace dfm {

void UserEditor();
void InvestmentEditor();
void ChequeEditor();
void MessageViewer();

}  // namespace dfm
