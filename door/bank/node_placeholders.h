#pragma once
// The node number in a configured path (the activity log's): every "**" becomes
// the node with at least two digits, then every remaining "*" the plain number.
#include <string>

std::string ExpandNodePlaceholders(const std::string& path, int node);
