#pragma once
// The hosts the door knows, one file each.
#include <memory>

#include "door/bbs/bbs_host.h"

std::unique_ptr<BbsHost> MakeRemoteAccessHost();
std::unique_ptr<BbsHost> MakeSuperBbsHost();
std::unique_ptr<BbsHost> MakeConcordHost();
std::unique_ptr<BbsHost> MakeSynchronetHost();
std::unique_ptr<BbsHost> MakeDoor32Host();
// nullptr for a bbsType no host has.
std::unique_ptr<BbsHost> MakeBbsHost(int bbsType);
