#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

// Every part once, whatever the number of parts against the threads, and a
// piece of work is over when InParallel returns.
TEST(WorkerPool, EveryPartOnceAndAllDoneOnReturn) {
  ASSERT_GE(platform::WorkerCount(), 1u);
  for (const unsigned parts : {0u, 1u, 2u, 3u, 4u, 5u, 17u, 64u}) {
    std::vector<std::atomic<int>> calls(parts);
    platform::InParallel(parts, [&](unsigned p) { calls[p].fetch_add(1); });
    for (unsigned p = 0; p < parts; ++p) EXPECT_EQ(calls[p].load(), 1) << "part " << p << " of " << parts;
  }
}

// Pieces of work one after another, each with its own state on the caller's
// stack: a thread that came late to one piece never runs a part of it in
// the next (which would touch a state that is gone, or count twice).
TEST(WorkerPool, PiecesInARowKeepApart) {
  for (int round = 0; round < 2000; ++round) {
    const unsigned parts = 1 + static_cast<unsigned>(round % 7);
    std::vector<int> done(parts, 0);  // plain ints: each part writes its own
    platform::InParallel(parts, [&done, round](unsigned p) {
      if (round % 50 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      done[p] += 1;
    });
    for (unsigned p = 0; p < parts; ++p) ASSERT_EQ(done[p], 1) << "round " << round << " part " << p;
  }
}

// The parts do run beside one another where there are threads: with a part
// that waits for all the others to start, a pool of one thread would hang.
TEST(WorkerPool, PartsRunAtOnce) {
  platform::InParallel(2, [](unsigned) {});  // the pool started: the count is of threads there are
  const unsigned parts = platform::WorkerCount();
  if (parts < 2) GTEST_SKIP() << "one thread only";
  std::atomic<unsigned> started{0};
  std::set<std::thread::id> threads;
  std::vector<std::thread::id> ids(parts);
  platform::InParallel(parts, [&](unsigned p) {
    started.fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (started.load() < parts && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    ids[p] = std::this_thread::get_id();
  });
  EXPECT_EQ(started.load(), parts);
  threads.insert(ids.begin(), ids.end());
  EXPECT_EQ(threads.size(), parts);
}

}  // namespace
