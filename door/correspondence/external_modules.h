#pragma once
// The SysOp's external modules (main-menu key C): the list of MODULES.IDX in
// the door's directory, one chosen by letter, run in the modules directory
// with the caller's line as its standard input and output and VXINFO.DAT as
// the exchange of figures.
#include "door/correspondence/module_index.h"

void ExternalModulesMenu();
void RunModule(const ModuleEntry& module);
