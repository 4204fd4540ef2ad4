/*
 * Tests a bounded channel whose make_channel returns a sender and a receiver. try_send refuses
 * when the queue is full. receive returns nullopt only once every sender is gone and the queue is
 * drained. Sending fails after the receiver is reset. Values from concurrent producers that
 * try_send reported as sent all arrive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

#include "audio/capture/channel.h"

namespace orvane::audio {
namespace {

TEST(Channel, RefusesWhenFullAndAcceptsAgainOnceDrained) {
  // Capacity 3, so the fourth send is refused; one receive frees exactly one slot, and 5 then
  // arrives after 2 and 3 in first-in, first-out order.
  auto [tx, rx] = make_channel<int>(3);
  EXPECT_TRUE(tx.try_send(1));
  EXPECT_TRUE(tx.try_send(2));
  EXPECT_TRUE(tx.try_send(3));
  EXPECT_FALSE(tx.try_send(4));
  EXPECT_EQ(rx.receive(), 1);
  EXPECT_TRUE(tx.try_send(5));
  EXPECT_EQ(rx.receive(), 2);
  EXPECT_EQ(rx.receive(), 3);
  EXPECT_EQ(rx.receive(), 5);
  EXPECT_EQ(rx.try_receive(), std::nullopt);
}

TEST(Channel, ClosesWhenTheLastSenderGoesAfterDelivering) {
  auto [tx, rx] = make_channel<int>(8);
  {
    Sender<int> copy = tx;
    ASSERT_TRUE(copy.try_send(7));
    // Assigning an empty Sender drops the original, so when copy leaves the scope the channel has
    // no senders, yet the 7 already queued is still delivered before nullopt.
    tx = Sender<int>();
  }
  EXPECT_EQ(rx.receive(), 7);
  EXPECT_EQ(rx.receive(), std::nullopt);
}

TEST(Channel, SendingFailsOnceTheReceiverIsGone) {
  auto [tx, rx] = make_channel<int>(8);
  rx.reset();
  EXPECT_FALSE(tx.try_send(1));
}

TEST(Channel, ManyProducersLoseNothingTheyWereToldWasSent) {
  auto [tx, rx] = make_channel<int>(16);
  std::atomic<std::int64_t> sent_sum{0};  // long is 32 bits on Windows
  std::vector<std::thread> producers;
  for (int p = 0; p < 4; ++p) {
    producers.emplace_back([tx, &sent_sum, p]() mutable {
      for (int i = 1; i <= 20000; ++i) {
        int value = p * 100000 + i;
        if (tx.try_send(value)) sent_sum += value;
      }
    });
  }
  // The main thread drops its sender so that the consumer's receive ends once all four producer
  // copies finish; without this the consumer would wait forever.
  tx = Sender<int>();
  std::int64_t received_sum = 0;
  std::thread consumer([&, rx = std::move(rx)]() mutable {
    while (auto v = rx.receive()) received_sum += *v;
  });
  for (auto& t : producers) t.join();
  consumer.join();
  EXPECT_EQ(received_sum, sent_sum.load());
  EXPECT_GT(received_sum, 0);
}

}  // namespace
}  // namespace orvane::audio
