#include "engine/dxf/reader/ByteInput.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/dxf/reader/ReadError.h"

namespace dxf::reader {

namespace {
constexpr std::size_t kWindow = 1 << 20;
}

ByteInput::ByteInput(std::string_view bytes) : data_(bytes.data()), size_(bytes.size()) {}

ByteInput::ByteInput(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  buffer_.resize(kWindow);
  data_ = buffer_.data();
}

ByteInput::~ByteInput() {
  if (fd_ >= 0) ::close(fd_);
}

bool ByteInput::Fill(std::size_t need) {
  if (fd_ < 0) return false;
  bool grew = false;
  while (size_ - pos_ < need) {
    // Keep the unconsumed tail at the front so the window never grows beyond
    // what a single peek asks for.
    if (pos_ > 0) {
      std::memmove(buffer_.data(), buffer_.data() + pos_, size_ - pos_);
      base_ += pos_;
      size_ -= pos_;
      pos_ = 0;
    }
    if (buffer_.size() - size_ < kWindow / 2) buffer_.resize(std::max(buffer_.size() * 2, need));
    data_ = buffer_.data();
    ssize_t got = ::read(fd_, buffer_.data() + size_, buffer_.size() - size_);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw ReadError(name_ + ": byte offset " + std::to_string(base_ + size_) +
                      ": cannot read the file: " + std::strerror(errno));
    }
    if (got == 0) break;
    size_ += static_cast<std::size_t>(got);
    grew = true;
  }
  return grew;
}

std::string_view ByteInput::Peek(std::size_t n) {
  if (size_ - pos_ < n) Fill(n);
  return {data_ + pos_, std::min(n, size_ - pos_)};
}

void ByteInput::Skip(std::size_t n) {
  while (n > 0) {
    if (pos_ == size_ && !Fill(1)) return;
    std::size_t step = std::min(n, size_ - pos_);
    pos_ += step;
    n -= step;
  }
}

bool ByteInput::ReadUntil(char delimiter, std::string& out) {
  for (;;) {
    if (pos_ == size_ && !Fill(1)) return false;
    const char* start = data_ + pos_;
    const void* hit = std::memchr(start, delimiter, size_ - pos_);
    if (hit != nullptr) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(hit) - start);
      out.append(start, length);
      pos_ += length + 1;
      return true;
    }
    out.append(start, size_ - pos_);
    pos_ = size_;
  }
}

bool ByteInput::Read(void* destination, std::size_t n) {
  char* to = static_cast<char*>(destination);
  while (n > 0) {
    if (pos_ == size_ && !Fill(1)) return false;
    std::size_t step = std::min(n, size_ - pos_);
    std::memcpy(to, data_ + pos_, step);
    pos_ += step;
    to += step;
    n -= step;
  }
  return true;
}

bool ByteInput::AtEnd() { return pos_ == size_ && !Fill(1); }

}  // namespace dxf::reader
