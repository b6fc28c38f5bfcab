/*
 * Checks with a table how asterisks in a path become the node number: a pair gives two digits with
 * a leading zero, a single one the plain number.
 */
#include <gtest/gtest.h>

#include "door/bank/node_placeholders.h"

namespace {

TEST(ExpandNodePlaceholders, Table) {
  struct Case {
    const char* path;
    int node;
    const char* expected;
  };
  // Pairs are taken from the left: *** for node 1 is 01 and then 1, so 011.
  const Case cases[] = {
      {"C:\\LOGS\\NODE**.LOG", 3, "C:\\LOGS\\NODE03.LOG"},
      {"C:\\LOGS\\N*.LOG", 3, "C:\\LOGS\\N3.LOG"},
      {"C:\\LOGS\\NODE**.LOG", 12, "C:\\LOGS\\NODE12.LOG"},
      {"C:\\LOGS\\N*.LOG", 12, "C:\\LOGS\\N12.LOG"},
      {"/bbs/***.LOG", 1, "/bbs/011.LOG"},
      {"/bbs/N**-*.LOG", 7, "/bbs/N07-7.LOG"},
      {"/bbs/RA.LOG", 5, "/bbs/RA.LOG"},
      {"", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandNodePlaceholders(c.path, c.node), c.expected) << c.path;
}

}  // namespace
