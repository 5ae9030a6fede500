// DOS ends a line with CR LF, Linux with LF. The host machine passes the programs' output on as
// Linux text: each CR LF pair becomes LF, and a CR not followed by LF stays as it is.
#pragma once

#include <cstddef>

namespace host {

// Output comes a byte or a string at a time, so a CR at the end of one piece is held until the
// next piece shows whether an LF follows it.
class LineEnds {
  public:
    // Maps size bytes into out, which has room for size + 1; returns how many it wrote.
    size_t map(const char* data, size_t size, char* out) {
        size_t written = 0;
        for (size_t i = 0; i < size; ++i) {
            const char byte = data[i];
            if (held_) {
                held_ = false;
                if (byte != '\n') {
                    out[written++] = '\r';
                }
            }
            if (byte == '\r') {
                held_ = true;
            } else {
                out[written++] = byte;
            }
        }
        return written;
    }

    // Gives up a held CR as it is, for when no more output may follow it: 1 if one went to out.
    size_t release(char* out) {
        if (!held_) {
            return 0;
        }
        held_ = false;
        out[0] = '\r';
        return 1;
    }

    bool holds_carriage_return() const { return held_; }

  private:
    bool held_ = false;
};

} // namespace host
