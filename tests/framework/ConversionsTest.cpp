/*
 * Checks the conversions between script values and C++ types, and the text such values give in
 * messages. Each type object has Extract, which says whether a value fits and fills an output
 * variable, and the ones tested for it have CreateWeakValue for the way back. The tables pair a
 * value with the expected answer and result, and start the output from a marker value to show that
 * a refusal leaves it alone. The last two tests cover Describe and QuoteForMessage, which shorten
 * long text and state its full length.
 */
#include "host/core/MessageText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/framework/StrongTypes.h"

namespace {

using namespace VELCommandsNamespace;

WeakValue N(double v) {
    return WeakValue::FromNumber(v);
}
WeakValue S(const std::wstring& s) {
    return WeakValue::FromString(s);
}
WeakValue A(std::vector<WeakValue> items) {
    return WeakValue::FromArray(std::move(items));
}

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Conversions, IntTakesIntegralNumbersInTheSigned32BitRange) {
    struct Case {
        WeakValue value;
        bool ok;
        // The lowest int is spelled -2147483647 - 1 in the table because the literal 2147483648
        // doesn't fit an int before the minus applies.
        int expected;
    } cases[] = {
        {N(0), true, 0},
        {N(-0.0), true, 0},
        {N(2147483647), true, 2147483647},
        {N(-2147483648.0), true, -2147483647 - 1},
        {N(2147483648.0), false, 0},
        {N(-2147483649.0), false, 0},
        {N(2.5), false, 0},
        {N(kInf), false, 0},
        {N(kNaN), false, 0},
        {S(L"3"), false, 0},
        {WeakValue::FromBool(true), false, 0},
        {WeakValue::Null(), false, 0},
        {WeakValue(), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.Describe());
        // 77 is no row's expected value, so finding it afterwards proves that a refused value
        // wrote nothing.
        int out = 77;
        EXPECT_EQ(IntType::GetInstance().Extract(c.value, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.expected : 77);
    }
}

// Accepts -2^31 up to 2^32 - 1. Numbers from 2^31 up wrap by subtracting 2^32: 4294901760 -
// 4294967296 = -65536. So 2147483648 and -2147483648 give the same int. Null succeeds with no
// value, while undefined is refused.
TEST(Conversions, NullableIntTakesNullIntsAndPackedColoursModulo2To32) {
    struct Case {
        WeakValue value;
        bool ok;
        bool hasValue;
        int expected;
    } cases[] = {
        {WeakValue::Null(), true, false, 0},
        {N(5), true, true, 5},
        {N(-2147483648.0), true, true, -2147483647 - 1},
        {N(4294901760.0), true, true, -65536}, // 0xFFFF0000
        {N(4294967295.0), true, true, -1},     // 0xFFFFFFFF
        {N(2147483648.0), true, true, -2147483647 - 1},
        {N(4294967296.0), false, false, 0},
        {N(-2147483649.0), false, false, 0},
        {N(1.5), false, false, 0},
        {S(L"red"), false, false, 0},
        {WeakValue(), false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.Describe());
        // The output starts with a value, so the null row also proves that Extract clears it, and
        // the refused rows that it stays 42.
        Nullable<int> out(42);
        EXPECT_EQ(NullableIntType::GetInstance().Extract(c.value, out), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(out.HasValue() && out.GetValue() == 42);
            continue;
        }
        EXPECT_EQ(out.HasValue(), c.hasValue);
        if (c.hasValue) {
            EXPECT_EQ(out.GetValue(), c.expected);
        }
    }
}

TEST(Conversions, BoolDoubleAndStringTakeOnlyTheirOwnKind) {
    bool b = false;
    EXPECT_TRUE(BoolType::GetInstance().Extract(WeakValue::FromBool(true), b));
    EXPECT_TRUE(b);
    // Nothing is coerced: neither the number 1 nor the string "true" passes for a bool.
    EXPECT_FALSE(BoolType::GetInstance().Extract(N(1), b));
    EXPECT_FALSE(BoolType::GetInstance().Extract(S(L"true"), b));

    double d = 0;
    EXPECT_TRUE(DoubleType::GetInstance().Extract(N(-2.25), d));
    // Exact comparison is sound because -2.25 has an exact binary form.
    EXPECT_EQ(d, -2.25);
    // Infinities and NaN are numbers by kind, but are refused all the same.
    for (const WeakValue& bad : {N(kInf), N(-kInf), N(kNaN), S(L"1"), WeakValue::Null()})
        EXPECT_FALSE(DoubleType::GetInstance().Extract(bad, d)) << bad.Describe();

    std::wstring s = L"kept";
    EXPECT_FALSE(WStringType::GetInstance().Extract(N(1), s));
    EXPECT_EQ(s, L"kept");
    // An empty string is a value like another and replaces what was there.
    EXPECT_TRUE(WStringType::GetInstance().Extract(S(L""), s));
    EXPECT_EQ(s, L"");
}

TEST(Conversions, VectorTakesNonNegativeIntegersAsNumbersOrAbove2To53DecimalStrings) {
    // Up to 2^53 an id comes as a number. 9007199254740993 is the first integer a double can't
    // hold, so from there on it comes as decimal digits, up to 18446744073709551615; one more
    // overflows and is refused. 2^54 as a number is refused although a double holds it exactly,
    // because it lies above the limit.
    const double twoTo53 = 9007199254740992.0;
    struct Case {
        WeakValue value;
        bool ok;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {A({}), true, {}},
        {A({N(1), N(0), N(twoTo53)}), true, {1, 0, 9007199254740992ull}},
        {A({S(L"18446744073709551615")}), true, {18446744073709551615ull}},
        {A({S(L"9007199254740993")}), true, {9007199254740993ull}},
        // A value a number holds exactly comes as a number, not as a string.
        {A({S(L"1"), S(L"1")}), false, {}},
        {A({S(L"9007199254740992")}), false, {}},
        {A({N(1), S(L"0")}), false, {}},
        {A({N(-1)}), false, {}},
        {A({N(1.5)}), false, {}},
        {A({N(twoTo53 * 2)}), false, {}},
        {A({S(L"18446744073709551616")}), false, {}},
        {A({S(L"-1")}), false, {}},
        {A({S(L"12a")}), false, {}},
        {A({S(L"")}), false, {}},
        {A({WeakValue::Null()}), false, {}},
        {A({A({N(1)})}), false, {}},
        {N(1), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.Describe());
        std::vector<std::uint64_t> out{99};
        EXPECT_EQ(VectorOfUIntPtrType::GetInstance().Extract(c.value, out), c.ok);
        // One bad element refuses the whole array: for [1, "0"] the output stays {99}, without the
        // valid 1 in it.
        EXPECT_EQ(out, c.ok ? c.expected : std::vector<std::uint64_t>{99});
    }
}

TEST(Conversions, CreatedValuesConvertBack) {
    const std::vector<std::uint64_t> ids{7, 9007199254740993ull, 18446744073709551615ull};
    // The ids cover both forms: 7 goes out as a number, the two beyond 2^53 as strings.
    const WeakValue v = VectorOfUIntPtrType::GetInstance().CreateWeakValue(ids);
    ASSERT_TRUE(v.IsArray());
    EXPECT_TRUE(v.AsArray()[0].IsNumber());
    EXPECT_TRUE(v.AsArray()[1].IsString()); // beyond 2^53 numbers are not exact
    std::vector<std::uint64_t> back;
    ASSERT_TRUE(VectorOfUIntPtrType::GetInstance().Extract(v, back));
    EXPECT_EQ(back, ids);

    EXPECT_TRUE(NullableIntType::GetInstance().CreateWeakValue(Nullable<int>()).IsNull());
    // -1 goes out as -1, not as the packed 4294967295, though Extract takes both. A packed colour
    // may therefore come back as a negative number.
    EXPECT_EQ(NullableIntType::GetInstance().CreateWeakValue(Nullable<int>(-1)), N(-1));
    EXPECT_EQ(IntType::GetInstance().CreateWeakValue(4), N(4));
}

TEST(Conversions, OnlyBoolIntAndDoubleArePrimitive) {
    EXPECT_TRUE(BoolType::GetInstance().IsESPrimitive());
    EXPECT_TRUE(IntType::GetInstance().IsESPrimitive());
    EXPECT_TRUE(DoubleType::GetInstance().IsESPrimitive());
    EXPECT_FALSE(WStringType::GetInstance().IsESPrimitive());
    EXPECT_FALSE(NullableIntType::GetInstance().IsESPrimitive());
    EXPECT_FALSE(VectorOfUIntPtrType::GetInstance().IsESPrimitive());
    // The same address twice: GetInstance hands out one shared object, not a new one per call.
    EXPECT_EQ(&IntType::GetInstance(), &IntType::GetInstance());
}

TEST(Conversions, ValuesDescribeThemselvesForMessages) {
    EXPECT_EQ(N(2.5).Describe(), "2.5");
    // Large whole numbers keep all their digits; a stream's default six would turn this into an
    // exponent form.
    EXPECT_EQ(N(4294901760.0).Describe(), "4294901760");
    EXPECT_EQ(S(L"a\"b").Describe(), "\"a\\\"b\"");
    EXPECT_EQ(A({N(1), N(-2)}).Describe(), "[1, -2]");
    EXPECT_EQ(WeakValue::Null().Describe(), "null");
    EXPECT_EQ(WeakValue().Describe(), "undefined");
    EXPECT_EQ(WeakValue::FromBool(false).Describe(), "false");
    // A long string shows its start, an ellipsis and its length.
    EXPECT_EQ(S(std::wstring(1000000, L'x')).Describe(),
              "\"" + std::string(60, 'x') + "...\" (1000000 characters)");
}

TEST(Conversions, QuotedValuesInMessagesAreCutWithTheirLength) {
    using DorvCore::QuoteForMessage;
    EXPECT_EQ(QuoteForMessage("wood"), "'wood'");
    EXPECT_EQ(QuoteForMessage("a.bmp", '"'), "\"a.bmp\"");
    const std::string exact(DorvCore::kMaxQuotedChars, 'e');
    // Text of exactly the maximum length is kept whole, with no ellipsis and no count.
    EXPECT_EQ(QuoteForMessage(exact), "'" + exact + "'");
    EXPECT_EQ(QuoteForMessage(std::string(1000000, 'n')),
              "'" + std::string(DorvCore::kMaxQuotedChars, 'n') + "...' (1000000 characters)");
    // Cut between characters, counted as characters: 200 two-byte ones.
    std::string accents;
    // In UTF-8 this character takes two bytes, so the text has 400 bytes but 200 characters. A cut
    // by bytes would keep half as many and could split one.
    for (int i = 0; i < 200; ++i)
        accents += "\u00e9";
    std::string kept;
    for (std::size_t i = 0; i < DorvCore::kMaxQuotedChars; ++i)
        kept += "\u00e9";
    // This holds only while kMaxQuotedChars is below 200; otherwise the text would not be cut at
    // all.
    EXPECT_EQ(QuoteForMessage(accents), "'" + kept + "...' (200 characters)");
}

} // namespace
