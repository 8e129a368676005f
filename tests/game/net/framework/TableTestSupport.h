/*
 * Gives table tests a private folder and a way to write raw MessagePack. TempDataDir places each
 * asset under Bin with the ending .bytes and deletes the folder when it is destroyed. Pack appends
 * to one buffer: a test opens a map by count through the arrow operator, adds that many keys and
 * values, and Take copies the bytes out.
 */
#pragma once
// A throw-away data folder with a "Bin/" for table files, and helpers to write them.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <msgpack.hpp>

#include "game/net/framework/TableSerializer.h"

namespace driftholm::Vext::Client::Config::testing {

using Bytes = std::vector<std::uint8_t>;

class TempDataDir {
 public:
  TempDataDir() {
    // The process id separates test programs running at once; the counter separates folders within
    // one.
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("driftholm-tables-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "Bin");
  }
  ~TempDataDir() {
    // The error code keeps a failed delete from throwing out of the destructor, which would end
    // the program.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would delete the folder while the other object still uses it.
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  void Write(const std::string& asset, const Bytes& bytes) const {
    std::ofstream out(root_ / "Bin" / (asset + ".bytes"), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  void Remove(const std::string& asset) const { std::filesystem::remove(root_ / "Bin" / (asset + ".bytes")); }

 private:
  std::filesystem::path root_;
};

// Builds MessagePack by hand, for shapes our own writer would never produce.
class Pack {
 public:
  Pack() : packer_(buffer_) {}
  msgpack::packer<msgpack::sbuffer>& operator*() { return packer_; }
  msgpack::packer<msgpack::sbuffer>* operator->() { return &packer_; }
  Pack& Str(std::string_view s) {
    packer_.pack_str(static_cast<std::uint32_t>(s.size()));
    packer_.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
    return *this;
  }
  Pack& Ints(std::initializer_list<std::int64_t> values) {
    packer_.pack_array(static_cast<std::uint32_t>(values.size()));
    for (auto v : values) packer_.pack_int64(v);
    return *this;
  }
  Pack& Strs(std::initializer_list<const char*> values) {
    packer_.pack_array(static_cast<std::uint32_t>(values.size()));
    for (const char* v : values) {
      if (v == nullptr) {
        packer_.pack_nil();
      } else {
        Str(v);
      }
    }
    return *this;
  }
  // Does not check that opened maps are complete, so a test can append a raw value afterwards.
  Bytes Take() const {
    const auto* data = reinterpret_cast<const std::uint8_t*>(buffer_.data());
    return {data, data + buffer_.size()};
  }

 private:
  // Must stay before packer_, which is built on a reference to it.
  msgpack::sbuffer buffer_;
  msgpack::packer<msgpack::sbuffer> packer_;
};

}  // namespace driftholm::Vext::Client::Config::testing
