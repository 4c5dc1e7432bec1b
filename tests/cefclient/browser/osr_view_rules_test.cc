// The off-screen view's translation rules, as pure functions.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "cefclient/browser/geometry_util.h"
#include "cefclient/browser/osr_view_rules.h"

namespace client {
namespace osr_view {
namespace {

// These are the bit positions AppKit uses for the modifier flags of an NSEvent. They are not CEF's
// own flag values, which the tests below expect as small sums such as 2 for Shift.
const uint64_t kCaps = 1ull << 16, kShift = 1ull << 17, kControl = 1ull << 18, kOption = 1ull << 19,
               kCommand = 1ull << 20, kNumPad = 1ull << 21, kFunction = 1ull << 23;

// Rounding goes down, not toward zero: -3 / 2 is -1.5 and gives -2, so points left of or above the
// origin do not crowd onto 0. INT_MAX as a float is 2147483648, one more than an int holds, hence
// the clamp. 1 / 0 is infinity and clamps too, while 0 / 0 is NaN and gives 0.
TEST(OsrViewRulesTest, DeviceToLogicalFloorsInSinglePrecision) {
  struct Case {
    int value;
    float scale;
    int want;
  } cases[] = {
      {3, 2.0f, 1},
      {-3, 2.0f, -2},
      {5, 1.0f, 5},
      {0, 4.0f, 0},
      {7, 1.5f, 4},
      {-1, 4.0f, -1},
      {INT_MAX, 1.0f, INT_MAX},  // the float rounds up: clamped
      {INT_MIN, 1.0f, INT_MIN},
      {1, 0.0f, INT_MAX},  // no scale: clamped, not undefined
      {0, 0.0f, 0},
      {5, NAN, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DeviceToLogical(c.value, c.scale), c.want) << c.value << " / " << c.scale;
}

TEST(OsrViewRulesTest, BackingPointBecomesLogicalMouseEvent) {
  // Backing point (201.9, 99.5) at scale 2, outside any popup.
  CefMouseEvent event = MouseEventAt(TruncateToInt(201.9), TruncateToInt(99.5), 2.0f, 146);
  // Two roundings take place: 201.9 is cut to 201, then 201 / 2 = 100.5 is floored to 100. In the
  // same way 99.5 becomes 99, then 49.
  EXPECT_EQ(event.x, 100);
  EXPECT_EQ(event.y, 49);
  EXPECT_EQ(event.modifiers, 146u);
  EXPECT_EQ(TruncateToInt(-0.9), 0);  // toward zero
  EXPECT_EQ(TruncateToInt(1e300), INT_MAX);
  EXPECT_EQ(TruncateToInt(-1e300), INT_MIN);
}

// Each expected value is a sum of CEF flags. A left drag with Shift and Command is 2 + 128 + 16 =
// 146, and keypad enter with Control is 4 + 512 = 516. Button-up events still carry their button's
// flag.
TEST(OsrViewRulesTest, EventFlagsSumModifierKeysKeypadAndButton) {
  struct Case {
    uint64_t type;
    uint64_t flags;
    unsigned short key_code;
    uint32_t want;
  } cases[] = {
      {kLeftMouseDragged, kShift | kCommand, 0, 146},
      {kKeyDown, kControl, 76, 516},  // keypad enter
      {kKeyDown, 0, 90, 0},           // 90 is no keypad key
      {22, kShift, 0, 2},             // scroll wheel: no button flag
      {kKeyUp, kNumPad, 0, 512},
      {kFlagsChanged, kCaps | kOption, 82, 1 + 8 + 512},
      {kLeftMouseDown, kNumPad, 76, 16},  // keypad flag only on key events
      {kLeftMouseUp, 0, 0, 16},
      {kRightMouseDown, kFunction, 0, 64},  // Function has no CEF flag
      {kRightMouseUp, 0, 0, 64},
      {kRightMouseDragged, 0, 0, 64},
      {kOtherMouseDown, 0, 0, 32},
      {kOtherMouseUp, 0, 0, 32},
      {kOtherMouseDragged, kCaps | kShift | kControl | kOption | kCommand, 0,
       1 + 2 + 4 + 8 + 128 + 32},
      {5, kShift, 0, 2},  // a plain move
  };
  for (const Case& c : cases)
    EXPECT_EQ(EventFlags(c.type, c.flags, c.key_code), c.want) << "type " << c.type;
  // With every bit set, only the five modifier keys count, 143 in all. The numeric pad bit adds
  // nothing here; EventFlags adds the keypad flag itself, for key events alone.
  EXPECT_EQ(ModifierKeyFlags(~0ull), 1u + 2 + 4 + 8 + 128);
}

TEST(OsrViewRulesTest, KeypadKeysAreTheListedCodesOrTheNumericPadFlag) {
  const unsigned short keypad[] = {65, 67, 69, 71, 75, 76, 78, 81, 82,
                                   83, 84, 85, 86, 87, 88, 89, 91, 92};
  // Every code below 128 is tried, so a key wrongly added to the list fails as surely as a missing
  // one. The numeric pad flag alone is enough for any of these codes.
  for (unsigned short code = 0; code < 128; ++code) {
    bool listed = std::find(std::begin(keypad), std::end(keypad), code) != std::end(keypad);
    EXPECT_EQ(IsKeyPadEvent(0, code), listed) << code;
    EXPECT_TRUE(IsKeyPadEvent(kNumPad, code)) << code;
  }
}

// A flags-changed event does not say whether the key went down or up, so the answer comes from the
// flag that belongs to the key code. Left and right keys share one flag, as 56 and 60 do for
// Shift.
TEST(OsrViewRulesTest, FlagsChangedIsAReleaseWhenTheKeysFlagIsGone) {
  struct Row {
    unsigned short key_code;
    uint64_t flag;
  } rows[] = {{54, kCommand}, {55, kCommand}, {56, kShift},   {60, kShift},   {57, kCaps},
              {58, kOption},  {61, kOption},  {59, kControl}, {62, kControl}, {63, kFunction}};
  for (const Row& row : rows) {
    EXPECT_FALSE(IsKeyUpEvent(kFlagsChanged, row.flag, row.key_code)) << row.key_code;
    // ~row.flag sets all other bits, so a check for "no flags left" would fail here.
    EXPECT_TRUE(IsKeyUpEvent(kFlagsChanged, ~row.flag, row.key_code)) << row.key_code;
  }
  EXPECT_FALSE(IsKeyUpEvent(kFlagsChanged, 0, 64));      // not a modifier key: a press
  EXPECT_TRUE(IsKeyUpEvent(kFlagsChanged, kShift, 54));  // only its own flag counts
  EXPECT_TRUE(IsKeyUpEvent(kKeyUp, kShift, 56));
  EXPECT_FALSE(IsKeyUpEvent(kKeyDown, 0, 56));
}

TEST(OsrViewRulesTest, KeyEventTakesCharactersOnlyFromKeyEvents) {
  CefKeyEvent up = KeyEventOf(kKeyUp, kShift, 0, u'A', u'a');
  EXPECT_EQ(up.character, u'A');
  EXPECT_EQ(up.unmodified_character, u'a');
  EXPECT_EQ(up.native_key_code, 0);
  EXPECT_EQ(up.modifiers, 2u);
  EXPECT_EQ(up.type, KEYEVENT_RAWKEYDOWN);  // the caller sets it
  EXPECT_EQ(up.windows_key_code, 0);
  CefKeyEvent flags = KeyEventOf(kFlagsChanged, 0, 56, u'x', u'y');
  EXPECT_EQ(flags.character, 0);
  EXPECT_EQ(flags.unmodified_character, 0);
  EXPECT_EQ(flags.native_key_code, 56);
}

// The popup covers x from 10 to 39 and y from 20 to 59. The right and bottom edges, 40 and 60,
// already lie outside, so an empty rectangle holds no point, not even its own origin.
TEST(OsrViewRulesTest, PopupHoldsItsLeftAndTopEdgesOnly) {
  CefRect popup(10, 20, 30, 40);
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {{10, 20, true}, {39, 59, true},  {40, 20, false}, {10, 60, false},
               {9, 20, false}, {10, 19, false}, {25, 30, true}};
  for (const Case& c : cases) EXPECT_EQ(IsInside(popup, c.x, c.y), c.inside) << c.x << "," << c.y;
  EXPECT_FALSE(IsInside(CefRect(), 0, 0));
  EXPECT_FALSE(IsInside(CefRect(5, 5, 0, 10), 5, 5));
  // Left plus width exceeds an int here, so the right edge must not be computed as a plain int
  // sum.
  EXPECT_TRUE(IsInside(CefRect(INT_MAX - 1, 0, INT_MAX, 1), INT_MAX - 1, 0));  // no overflow
  EXPECT_EQ(PopupOffset(120, 100), 20);
  EXPECT_EQ(PopupOffset(90, 100), -10);
  EXPECT_EQ(PopupOffset(INT_MIN, INT_MAX), INT_MIN);
  EXPECT_EQ(AddClamped(INT_MAX, 1), INT_MAX);
}

TEST(OsrViewRulesTest, BackgroundFillIgnoresTheAlphaByte) {
  // The bytes are alpha 80, red FF, green 80 and blue 00, each colour divided by 255. White with
  // alpha 0 below must still come out as full white.
  FillColor fill = BackgroundFill(0x80FF8000);
  EXPECT_EQ(fill.red, 1.0f);
  EXPECT_EQ(fill.green, 128.0f / 255.0f);
  EXPECT_EQ(fill.blue, 0.0f);
  FillColor white = BackgroundFill(0x00FFFFFF);
  EXPECT_EQ(white.red + white.green + white.blue, 3.0f);
}

// Both ends of the range are accepted. NaN must be refused as well, although it compares as
// neither below 1 nor above 4.
TEST(OsrViewRulesTest, ScaleFactorsFromOneToFourAreAccepted) {
  for (float scale : {1.0f, 1.5f, 2.0f, 4.0f}) EXPECT_TRUE(IsAcceptedScaleFactor(scale)) << scale;
  for (float scale : {0.5f, 0.99f, 4.5f, -2.0f, NAN, INFINITY})
    EXPECT_FALSE(IsAcceptedScaleFactor(scale)) << scale;
}

TEST(OsrViewRulesTest, FlipPutsTheOriginAtTheTopLeft) {
  // Only y changes: 600 - 550.25 = 49.75. The fractions are kept, since rounding is left to later
  // steps.
  TopLeftPoint point = FlipToTopLeft(100.95, 550.25, 600);
  EXPECT_DOUBLE_EQ(point.x, 100.95);
  EXPECT_DOUBLE_EQ(point.y, 49.75);
}

}  // namespace
}  // namespace osr_view
}  // namespace client
