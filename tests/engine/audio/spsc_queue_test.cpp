#include <gtest/gtest.h>

#include <thread>

#include "engine/audio/spsc_queue.hpp"

using engine::SpscQueue;

// A batch pushed at once is seen whole: once the consumer finds its first item, the rest are
// there. This is what starts the music bed's stems on one sample.
TEST(SpscQueue, BatchesArriveWholeAcrossThreads) {
    struct Item {
        uint32_t batch;
        uint32_t index;
    };
    SpscQueue<Item> queue(64);
    constexpr uint32_t BATCHES = 20000;
    std::thread producer([&] {
        for (uint32_t b = 0; b < BATCHES;) {
            const Item items[3] = {{b, 0}, {b, 1}, {b, 2}};
            if (queue.push_all(items, 3))
                ++b;
            else
                std::this_thread::yield();
        }
    });
    uint32_t expected = 0;
    int torn = 0;
    while (expected < BATCHES) {
        Item first;
        if (!queue.pop(first)) continue;
        ASSERT_EQ(first.batch, expected);
        ASSERT_EQ(first.index, 0u);
        for (uint32_t i = 1; i < 3; ++i) {
            Item next;
            if (!queue.pop(next)) {
                ++torn;
                while (!queue.pop(next)) {}
            }
            ASSERT_EQ(next.batch, expected);
            ASSERT_EQ(next.index, i);
        }
        ++expected;
    }
    producer.join();
    EXPECT_EQ(torn, 0);
}

TEST(SpscQueue, RefusesABatchThatDoesNotFit) {
    SpscQueue<int> queue(4);
    const int four[] = {1, 2, 3, 4};
    EXPECT_TRUE(queue.push_all(four, 3));
    EXPECT_FALSE(queue.push_all(four, 2));
    int v = 0;
    EXPECT_TRUE(queue.pop(v));
    EXPECT_EQ(v, 1);
    EXPECT_TRUE(queue.push_all(four, 2));
}
