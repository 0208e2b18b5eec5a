/*
 * Plays the scripted far end of a line: one thread polls the descriptor, adds what it reads to
 * received_ and pending_, and answers when pending_ ends with the request of the step at done_.
 * mutex_ guards those three between this thread and the test, which sleeps on changed_ until
 * enough has arrived or been answered.
 */
#include "tests/support/scriptedpeer.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

namespace hmi::test {

namespace {
constexpr int kPollMs = 10;

bool WriteAll(int fd, const std::string& bytes) {
  size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return false;
    at += size_t(n);
  }
  return true;
}
}  // namespace

ScriptedPeer::ScriptedPeer(int fd) : fd_(fd) {}

ScriptedPeer::~ScriptedPeer() { Stop(); }

void ScriptedPeer::Expect(std::string request, std::string reply) {
  std::lock_guard lock(mutex_);
  steps_.push_back({std::move(request), std::move(reply)});
}

void ScriptedPeer::Send(const std::string& bytes) { WriteAll(fd_, bytes); }

void ScriptedPeer::Start() {
  // Assigning over a joinable std::thread would terminate the program, so a second Start does
  // nothing until Stop has joined.
  if (thread_.joinable()) return;
  stop_ = false;
  thread_ = std::thread([this] { Run(); });
}

void ScriptedPeer::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void ScriptedPeer::Run() {
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // A bounded poll lets Stop end the thread.
    if (::poll(&p, 1, kPollMs) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
      if (p.revents & (POLLHUP | POLLERR)) break;
      continue;
    }
    std::string reply;
    {
      std::lock_guard lock(mutex_);
      received_.append(buffer, size_t(n));
      pending_.append(buffer, size_t(n));
      if (done_ < steps_.size()) {
        const std::string& request = steps_[done_].request;
        // Only the end is compared, once per read: with request "AB", "xAB" matches and the clear
        // drops the leading x. A request split over two reads matches when its last byte arrives.
        if (pending_.size() >= request.size() &&
            pending_.compare(pending_.size() - request.size(), request.size(), request) == 0) {
          reply = steps_[done_].reply;
          pending_.clear();
          ++done_;
        }
      }
    }
    // The reply was copied under the lock and goes out after its release, so a blocked write does
    // not hold up Received or the waits.
    if (!reply.empty()) WriteAll(fd_, reply);
    changed_.notify_all();
  }
  changed_.notify_all();
}

bool ScriptedPeer::AwaitDone(int ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return done_ == steps_.size(); });
}

bool ScriptedPeer::AwaitReceived(size_t count, int ms) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return received_.size() >= count; });
}

std::string ScriptedPeer::Received() {
  std::lock_guard lock(mutex_);
  return received_;
}

std::string ScriptedPeer::Unmatched() {
  std::lock_guard lock(mutex_);
  return pending_;
}

size_t ScriptedPeer::StepsDone() {
  std::lock_guard lock(mutex_);
  return done_;
}

}  // namespace hmi::test
