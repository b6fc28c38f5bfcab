#pragma once
// The page that explains the Item codes of the passbook; full-screen.
void PassbookHelp();
