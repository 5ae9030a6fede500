#include "fake_dos.h"
#include "section_machine.h"
#include "sections.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint16_t psp = 0x1234;

void set_vector(uint8_t number, dos::FarAddress address) {
    // An entry takes four bytes from address 0, so vector 0x21 sits at 0x84. The highest, 0xFF,
    // gives 0x3FC, which fits the cast.
    fake::memory().write_far_address(0, static_cast<uint16_t>(number * 4), address);
}

TEST(VectorSection, FiveVectorsSegmentFirst) {
    reset_for_sections();
    set_vector(0x1F, {0x1111, 0x1111}); // neighbours that must not show
    set_vector(0x20, {0x1094, 0x0116});
    set_vector(0x21, {0xABCD, 0xEF01});
    set_vector(0x22, {0x0000, 0x0000});
    set_vector(0x23, {0x00FF, 0xFFFF});
    set_vector(0x24, {0x013C, 0x0A0B});
    set_vector(0x25, {0x2222, 0x2222});
    sysreport::report_interrupt_vectors();
    EXPECT_EQ(fake::transcript(),
              "Interrupt Vector Addresses:\r\n"
              "       Program terminate address (20H) : [get_interrupt_vector 20]01161094H\r\n"
              "       DOS function request addr (21H) : [get_interrupt_vector 21]EF01ABCDH\r\n"
              "       Terminate address         (22H) : [get_interrupt_vector 22]00000000H\r\n"
              "       Control C exit address    (23H) : [get_interrupt_vector 23]FFFF00FFH\r\n"
              "       Fatal error abort address (24H) : [get_interrupt_vector 24]0A0B013CH\r\n");
}

TEST(PspSection, ThreeFieldsOfThePrefixNotTheVectorTable) {
    fake::Scenario scenario;
    scenario.psp_segment = psp;
    reset_for_sections(scenario);
    set_vector(0x22, {0x5555, 0x5555});
    // By DOS's offsets, not dos_values.h's names, on purpose: an independent check.
    fake::memory().write_far_address(psp, 0x000A, {0x0312, 0x0A0B});
    fake::memory().write_far_address(psp, 0x000E, {0x0000, 0x0000});
    fake::memory().write_far_address(psp, 0x0012, {0xBEEF, 0xC0DE});
    sysreport::psp_segment = psp;
    sysreport::report_psp_addresses();
    EXPECT_EQ(fake::output(), "\r\n"
                              "Address from Program Segment Prefix:\r\n"
                              "       Program terminate address (22H) : 0A0B0312H\r\n"
                              "       Control-C address         (23H) : 00000000H\r\n"
                              "       Critical err handler addr (24H) : C0DEBEEFH\r\n");
    EXPECT_EQ(fake::count(fake::Call::get_interrupt_vector), 0u);
}

TEST(PspSection, LabelThenSegmentWordThenOffsetWord) {
    fake::Scenario scenario;
    scenario.psp_segment = psp;
    reset_for_sections(scenario);
    sysreport::psp_segment = psp;
    sysreport::report_psp_addresses();
    EXPECT_EQ(fake::transcript(),
              "\r\nAddress from Program Segment Prefix:\r\n"
              "       Program terminate address (22H) : [peek_word 1234:000C]0000[peek_word "
              "1234:000A]0000H\r\n"
              "       Control-C address         (23H) : [peek_word 1234:0010]0000[peek_word "
              "1234:000E]0000H\r\n"
              "       Critical err handler addr (24H) : [peek_word 1234:0014]0000[peek_word "
              "1234:0012]0000H\r\n");
}

} // namespace
