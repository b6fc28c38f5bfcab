#pragma once
// The nightly run, VLTRN -MAINT: every account, the accounts of users who have
// left the BBS, the investments and the message base, one full day per run.
// Progress on the local screen when standard output is a terminal, as plain
// lines on standard output otherwise.  Uses gConfig, gCall.dataDirectory and
// gCall.bbsPath as the start-up left them.
void RunMaintenance();
