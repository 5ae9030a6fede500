#include "line_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The text passed on for output given in the pieces listed, and the end of output after them.
std::string mapped(const std::vector<std::string>& pieces) {
    host::LineEnds line_ends;
    std::string out;
    for (const std::string& piece : pieces) {
        std::string room(piece.size() + 1, '\0');
        room.resize(line_ends.map(piece.data(), piece.size(), room.data()));
        out += room;
    }
    char last = 0;
    if (line_ends.release(&last) == 1) {
        out += last;
    }
    EXPECT_FALSE(line_ends.holds_carriage_return());
    return out;
}

struct Case {
    const char* dos;
    const char* linux;
};

constexpr Case cases[] = {
    {"", ""},
    {"line\r\n", "line\n"},
    {"\r\n\r\n\r\n", "\n\n\n"},
    {"a\rb", "a\rb"},   // a CR alone returns the cursor, as it does on Linux
    {"a\r", "a\r"},     // still a CR when output ends with it
    {"\r\r\n", "\r\n"}, // only the CR just before the LF belongs to the line end
    {"\n\r", "\n\r"},   // an LF before a CR makes no pair
    {"x\n\ry\r\n", "x\n\ry\n"},
};

TEST(LineEnds, CrLfPairsBecomeLfAndOtherCarriageReturnsStay) {
    for (const Case& c : cases) {
        EXPECT_EQ(mapped({c.dos}), c.linux) << testing::PrintToString(std::string(c.dos));
    }
}

// DOS programs write a line end as two calls, CR then LF, and output may be cut anywhere.
TEST(LineEnds, PairSplitBetweenPiecesIsStillOnePair) {
    for (const Case& c : cases) {
        const std::string dos = c.dos;
        SCOPED_TRACE(testing::PrintToString(dos));
        for (size_t cut = 0; cut <= dos.size(); ++cut) {
            EXPECT_EQ(mapped({dos.substr(0, cut), dos.substr(cut)}), c.linux) << "cut at " << cut;
        }
        std::vector<std::string> bytes;
        for (const char byte : dos) {
            bytes.emplace_back(1, byte);
        }
        EXPECT_EQ(mapped(bytes), c.linux) << "a byte at a time";
    }
}

TEST(LineEnds, CarriageReturnAtTheEndOfAPieceIsHeldUntilTheNextShowsWhatItIs) {
    host::LineEnds line_ends;
    char out[8];
    EXPECT_EQ(line_ends.map("ab\r", 3, out), 2u);
    EXPECT_TRUE(line_ends.holds_carriage_return());
    EXPECT_EQ(line_ends.map("c", 1, out), 2u);
    EXPECT_EQ(std::string(out, 2), "\rc");
    EXPECT_FALSE(line_ends.holds_carriage_return());
    EXPECT_EQ(line_ends.release(out), 0u);
}

} // namespace
