// The block a pass over a file reads into: the bytes asked for, each at
// its file place within a memory page, and the bytes a pass carries into
// its next block kept rather than read again.
#include "platform/file_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "testing/memory_file.h"

namespace kav {
namespace {

size_t PlaceInPage(const char* data) {
  return static_cast<size_t>(reinterpret_cast<uintptr_t>(data) % FileBlock::kPage);
}

TEST(FileBlockTest, HoldsTheBytesOfEachReadAloneAndFewerAtTheEnd) {
  testing::MemoryFile file("0123456789");
  FileBlock block;
  EXPECT_TRUE(block.empty());
  struct Case {
    int64_t offset;
    size_t size;
    std::string bytes;
  } cases[] = {
      {0, 4, "0123"}, {8, 4, "89"}, {2, 3, "234"}, {3, 5, "34567"},  // begins in the last
      {10, 4, ""},    {0, 0, ""},   {5, 2, "56"},  {0, 10, "0123456789"},
  };
  for (const Case& c : cases) {
    block.Read(file, c.offset, c.size);
    EXPECT_EQ(block.view(), c.bytes) << "at " << c.offset;
    EXPECT_EQ(block.empty(), c.bytes.empty());
  }
  block.Truncate(3);
  EXPECT_EQ(block.view(), "012");
  block.Truncate(5);  // never longer than what it holds
  EXPECT_EQ(block.view(), "012");
  block.Read(file, 2, 4);  // what was cut off is read again
  EXPECT_EQ(block.view(), "2345");
  block.Clear();
  EXPECT_TRUE(block.empty());
}

TEST(FileBlockTest, EachByteStandsWhereItStandsInItsFilePage) {
  const size_t page = FileBlock::kPage;
  std::string bytes;
  for (size_t i = 0; i < 5 * page; ++i) bytes += static_cast<char>('a' + i % 26);
  testing::MemoryFile file(bytes);
  FileBlock block;
  struct Case {
    int64_t offset;
    size_t size;
  } cases[] = {{0, 16}, {1, page + 1}, {page - 11, page + 11}, {3 * page + 7, page}, {0, 5 * page}};
  for (const Case& c : cases) {
    block.Read(file, c.offset, c.size);
    EXPECT_EQ(PlaceInPage(block.data()), static_cast<size_t>(c.offset) % page) << c.offset;
    EXPECT_EQ(block.view(), bytes.substr(static_cast<size_t>(c.offset), c.size)) << c.offset;
  }
}

TEST(FileBlockTest, ABlockThatBeginsInTheLastAsksTheFileOnlyForTheRest) {
  const size_t page = FileBlock::kPage;
  std::string bytes(4 * page, 'x');
  bytes[2 * page - 3] = 'A';
  bytes[2 * page + 5] = 'B';
  testing::MemoryFile file(bytes);
  FileBlock block;
  block.Read(file, 0, 2 * page);
  const int reads = file.reads();
  // The pass keeps the last 11 bytes and goes on with a block of its size.
  block.Read(file, 2 * page - 11, 11 + 2 * page);
  EXPECT_EQ(file.reads(), reads + 1);
  EXPECT_EQ(file.largest_read(), 2 * page);
  EXPECT_EQ(block.size(), 11 + 2 * page);
  EXPECT_EQ(block.data()[8], 'A');
  EXPECT_EQ(block.data()[16], 'B');
  EXPECT_EQ(PlaceInPage(block.data()), page - 11);
}

}  // namespace
}  // namespace kav
