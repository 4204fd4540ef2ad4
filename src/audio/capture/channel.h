/*
 * make_channel builds one shared ChannelState and hands it to one Sender and one Receiver. Copying
 * a Sender raises the sender count; destroying one lowers it and wakes the receiver. Resetting or
 * destroying the Receiver marks it gone, so later sends fail at once. A slot's sequence number
 * tells its state for enqueue position pos: seq == pos means free, and seq == pos + 1 means
 * filled.
 */
#pragma once
// A bounded many-producer, one-consumer channel. Sending never blocks and never takes a lock (a
// fixed ring of slots claimed with atomics), so the audio layer's callbacks can use it; when the
// ring is full or the receiver is gone, try_send refuses and the caller counts the loss.
// The channel closes when every Sender is destroyed; the Receiver then drains what is left.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace orvane::audio {

template <class T>
class ChannelState {
 public:
  explicit ChannelState(std::size_t capacity) : capacity_(capacity), cells_(new Cell[capacity]) {
    // Slot i starts with seq i, so it is free for enqueue position i.
    for (std::size_t i = 0; i < capacity; ++i) cells_[i].seq.store(i, std::memory_order_relaxed);
  }

  bool try_send(T&& value) {
    if (!receiver_alive_.load(std::memory_order_acquire)) return false;
    std::size_t pos = enqueue_.load(std::memory_order_relaxed);
    Cell* cell;
    for (;;) {
      cell = &cells_[pos % capacity_];
      const std::size_t seq = cell->seq.load(std::memory_order_acquire);
      // A diff of zero means the slot is free for this position. A negative diff means it still
      // holds a value from one lap earlier, so the ring is full. For example, with capacity 4 and
      // pos 5, a value written at position 1 and not yet read gives seq 2 and diff -3. A positive
      // diff means another producer already took this position.
      const auto diff = static_cast<std::intptr_t>(seq) - static_cast<std::intptr_t>(pos);
      if (diff == 0) {
        // On failure, compare_exchange_weak loads the current enqueue position into pos, and the
        // loop retries from there.
        if (enqueue_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
      } else if (diff < 0) {
        return false;  // full
      } else {
        pos = enqueue_.load(std::memory_order_relaxed);
      }
    }
    cell->value = std::move(value);
    // Storing pos + 1 with release makes the value visible to the consumer's acquire load of seq.
    cell->seq.store(pos + 1, std::memory_order_release);
    wake();
    return true;
  }

  std::optional<T> try_receive() {
    const std::size_t pos = dequeue_;
    Cell& cell = cells_[pos % capacity_];
    // dequeue_ is a plain field, so only one thread may ever receive.
    if (cell.seq.load(std::memory_order_acquire) != pos + 1) return std::nullopt;
    dequeue_ = pos + 1;
    std::optional<T> out = std::move(cell.value);
    cell.value.reset();
    // Marks the slot free for the producer one lap later. For example, with capacity 200, the slot
    // read at position 5 becomes free for position 205.
    cell.seq.store(pos + capacity_, std::memory_order_release);
    return out;
  }

  // Blocks until a value arrives; empty once every sender is gone and nothing is left.
  std::optional<T> receive() {
    for (;;) {
      // The signal is read before trying. A send that lands between the try and the wait changes
      // the signal, so the wait returns at once and the wake is not missed.
      const std::uint32_t seen = signal_.load(std::memory_order_acquire);
      if (auto v = try_receive()) return v;
      // With no senders left, one last try picks up a value published just before the last sender
      // went.
      if (senders_.load(std::memory_order_acquire) == 0) return try_receive();
      signal_.wait(seen, std::memory_order_acquire);
    }
  }

  void add_sender() { senders_.fetch_add(1, std::memory_order_acq_rel); }
  void remove_sender() {
    senders_.fetch_sub(1, std::memory_order_acq_rel);
    wake();
  }
  void close_receiver() { receiver_alive_.store(false, std::memory_order_release); }

 private:
  struct Cell {
    std::atomic<std::size_t> seq{0};
    std::optional<T> value;
  };
  void wake() {
    signal_.fetch_add(1, std::memory_order_acq_rel);
    signal_.notify_one();
  }

  const std::size_t capacity_;
  std::unique_ptr<Cell[]> cells_;
  std::atomic<std::size_t> enqueue_{0};
  std::size_t dequeue_ = 0;  // consumer only
  std::atomic<std::uint32_t> signal_{0};
  std::atomic<std::size_t> senders_{0};
  std::atomic<bool> receiver_alive_{true};
};

template <class T>
class Sender {
 public:
  Sender() = default;
  explicit Sender(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {
    if (state_) state_->add_sender();
  }
  Sender(const Sender& other) : Sender(other.state_) {}
  Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
  // Taking the argument by value covers both copy and move assignment. The old state leaves with
  // `other`, whose destructor drops its sender count.
  Sender& operator=(Sender other) noexcept {
    std::swap(state_, other.state_);
    return *this;
  }
  ~Sender() {
    if (state_) state_->remove_sender();
  }
  // A default-constructed Sender has no state and refuses every value.
  bool try_send(T value) { return state_ && state_->try_send(std::move(value)); }

 private:
  std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
class Receiver {
 public:
  Receiver() = default;
  explicit Receiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
  Receiver(Receiver&&) noexcept = default;
  Receiver& operator=(Receiver&& other) noexcept {
    reset();
    state_ = std::move(other.state_);
    return *this;
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver() { reset(); }

  std::optional<T> receive() { return state_ ? state_->receive() : std::nullopt; }
  std::optional<T> try_receive() { return state_ ? state_->try_receive() : std::nullopt; }
  void reset() {
    if (state_) state_->close_receiver();
    state_.reset();
  }

 private:
  std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::size_t capacity) {
  auto state = std::make_shared<ChannelState<T>>(capacity);
  // The pair starts with one registered sender; each copy of the Sender adds another.
  return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace orvane::audio
