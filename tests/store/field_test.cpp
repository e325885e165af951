// Field values, text forms and conversion messages, read from and written to real columns.

#include "store_fixture.h"

#include "store/money.h"

#include <limits>

namespace Money = billora::Money;

namespace {

TEST(Money, ParseTakesTheGivenSeparatorAndRoundsHalfAwayFromZero)
{
    struct Case {
        const char* text;
        char16_t sep;
        std::optional<qint64> value;
    };
    // Values are counts of ten-thousandths, so "2.5" gives 25000. Only the separator passed in
    // acts as the decimal point: "2.5" with ',' fails, and group separators as in "1,234.5" are
    // refused. Surrounding spaces, a leading sign, a bare leading or trailing point and an
    // exponent are accepted. Digits past the fourth place round half away from zero: 0.00005
    // becomes 1, -0.00005 becomes -1, 0.000049 becomes 0. The largest qint64 is the bound:
    // ...477.5807 parses, one unit more fails.
    const Case cases[] = {
        { "2.5", u'.', 25000 },
        { "2,5", u',', 25000 },
        { "2.5", u',', std::nullopt },
        { "  -3 ", u'.', -30000 },
        { "0.00005", u'.', 1 },
        { "-0.00005", u'.', -1 },
        { "0.000049", u'.', 0 },
        { "1.2345e3", u'.', 12345000 },
        { ".5", u'.', 5000 },
        { "5.", u'.', 50000 },
        { "+7", u'.', 70000 },
        { "922337203685477.5807", u'.', std::numeric_limits<qint64>::max() },
        { "922337203685477.5808", u'.', std::nullopt },
        { "1e300", u'.', std::nullopt },
        { "1,234.5", u'.', std::nullopt },
        { "abc", u'.', std::nullopt },
        { "", u'.', std::nullopt },
        { "-", u'.', std::nullopt },
        { "1e", u'.', std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::Parse(QString::fromUtf8(c.text), QChar(c.sep)), c.value) << c.text;
}

TEST(Money, FromDoubleRoundsTheDecimalValueTimesTenThousand)
{
    EXPECT_EQ(Money::FromDouble(0.125), 1250);
    EXPECT_EQ(Money::FromDouble(2.345), 23450);
    EXPECT_EQ(Money::FromDouble(1.00005), 10001); // half away from zero
    EXPECT_EQ(Money::FromDouble(-1.00005), -10001);
    // 0.1 + 0.2 is 0.30000000000000004 as a double, yet it gives 3000, not 3001.
    EXPECT_EQ(Money::FromDouble(0.1 + 0.2), 3000);
    EXPECT_EQ(Money::FromDouble(std::numeric_limits<double>::infinity()), std::nullopt);
    // 1e16 times ten thousand exceeds qint64, so there is no value, as with infinity.
    EXPECT_EQ(Money::FromDouble(1e16), std::nullopt);
}

// A line total is rounded once, from the exact product, to the cent: the printed lines then
// add up to the printed section total.
TEST(Money, LineTotalIsExactAndRoundedOnceToTheCent)
{
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    struct Case {
        // All three in ten-thousandths: qty 10000 is one unit and tax 150000 is 15 %; the expected
        // totals are multiples of 100 because they are rounded to the cent.
        qint64 cost, qty, tax;
        std::optional<qint64> total;
    };
    // Example: cost 3333 (0.3333) times qty 30000 (3) is 0.9999, rounded once to 1.00, i.e. 10000.
    // kMax with qty 2 or more gives no value.
    const Case cases[] = {
        { 950000, 60000, 150000, 6555000 }, // 95 * 6 * 1.15 = 655.50
        { 10000, 10000, 0, 10000 },
        { 3333, 30000, 0, 10000 }, // 0.3333 * 3 = 0.9999 -> 1.00
        { 5115255, 10000, 0, 5115300 }, // 511.5255 -> 511.53
        { 50, 10000, 0, 100 }, // 0.005: half a cent rounds up
        { -50, 10000, 0, -100 }, // and away from zero when negative
        { 49, 10000, 0, 0 },
        { 10000, 10000, 155000, 11600 }, // 1 * 1.155 exactly, not the binary 1.15499...
        { 4999, 100, 0, 0 }, // 0.4999 * 0.01: just under half a cent
        { 100000, 10000, -1000000, 0 }, // -100 % tax
        { 9999999999900, 10000, 0, 9999999999900 }, // 999,999,999.99
        { kMax, 10000, 0, 9223372036854775800 }, // ...477.5807 -> ...477.58
        { kMax, 20000, 0, std::nullopt },
        { kMax, kMax, kMax, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::LineTotal(c.cost, c.qty, c.tax), c.total) << c.cost << " " << c.qty << " " << c.tax;
}

TEST(Money, ToFixed2NeverShowsNegativeZero)
{
    // 23450 is 2.345, which rounds half away from zero to 2.35.
    EXPECT_EQ(Money::ToFixed2(23450), u"2.35"_s);
    EXPECT_EQ(Money::ToFixed2(-23450), u"-2.35"_s);
    // -49 is -0.0049, which rounds to zero and prints without a minus sign.
    EXPECT_EQ(Money::ToFixed2(-49), u"0.00"_s);
    EXPECT_EQ(Money::ToFixed2(5000), u"0.50"_s);
    // The smallest qint64, -...477.5808, rounds to -...477.58.
    EXPECT_EQ(Money::ToFixed2(std::numeric_limits<qint64>::min()), u"-922337203685477.58"_s);
}

class FieldTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // One column per declared type, to see which field class each type makes.
        Sql(u"CREATE TABLE Kinds (ID INTEGER PRIMARY KEY, Amount MONEY, Num INTEGER, Label TEXT(40), "
            "Note LONGTEXT, Day DATETIME, Ratio REAL, Flag BOOLEAN, Wide DECIMAL)"_s);
        // Only ID is set, so every other column starts empty.
        Sql(u"INSERT INTO Kinds (ID) VALUES (1)"_s);
        kinds = Table(u"Kinds"_s);
        kinds->Open();
        // A MONEY column becomes a TBCDField; the tests below depend on it.
        amount = dynamic_cast<TBCDField*>(kinds->FieldByName(u"Amount"_s));
        ASSERT_NE(amount, nullptr);
    }
    std::unique_ptr<TADOTable> kinds;
    TBCDField* amount = nullptr;
};

TEST_F(FieldTest, ColumnTypesMakeTheFieldClasses)
{
    EXPECT_NE(dynamic_cast<TAutoIncField*>(kinds->FieldByName(u"ID"_s)), nullptr);
    EXPECT_NE(dynamic_cast<TIntegerField*>(kinds->FieldByName(u"Num"_s)), nullptr);
    auto* label = dynamic_cast<TWideStringField*>(kinds->FieldByName(u"Label"_s));
    ASSERT_NE(label, nullptr);
    // TEXT(40) gives a wide string field of size 40.
    EXPECT_EQ(label->Size(), 40);
    EXPECT_NE(dynamic_cast<TMemoField*>(kinds->FieldByName(u"Note"_s)), nullptr);
    EXPECT_NE(dynamic_cast<TDateTimeField*>(kinds->FieldByName(u"Day"_s)), nullptr);
    EXPECT_NE(dynamic_cast<TFloatField*>(kinds->FieldByName(u"Ratio"_s)), nullptr);
    EXPECT_NE(dynamic_cast<TBooleanField*>(kinds->FieldByName(u"Flag"_s)), nullptr);
    // DECIMAL also makes a money field.
    EXPECT_NE(dynamic_cast<TBCDField*>(kinds->FieldByName(u"Wide"_s)), nullptr);
    // The display label defaults to the column name.
    EXPECT_EQ(kinds->FieldByName(u"Label"_s)->DisplayLabel(), u"Label"_s);
}

TEST_F(FieldTest, EmptyFieldsReadAsEmptyTextAndZero)
{
    // Starts at 1 to skip ID, the only column with a value.
    for (int i = 1; i < kinds->FieldCount(); ++i) {
        TField* f = kinds->Fields(i);
        SCOPED_TRACE(f->FieldName().toStdString());
        EXPECT_TRUE(f->IsNull());
        EXPECT_EQ(f->AsString(), QString());
        EXPECT_EQ(f->DisplayText(), QString());
        EXPECT_EQ(f->AsFloat(), 0.0);
        if (!dynamic_cast<TDateTimeField*>(f)) {
            EXPECT_EQ(f->AsInteger(), 0);
        }
        // An empty field reads as an invalid QDateTime.
        EXPECT_FALSE(f->AsDateTime().isValid());
    }
}

TEST_F(FieldTest, MoneyFieldTextFormsWithAndWithoutMask)
{
    struct Case {
        std::function<void()> set;
        qint64 money;
        const char* plain; // no mask: shortest general form
        const char* masked; // "#0.00"
    };
    // Each setter converts to ten-thousandths: " 12.34567 " is trimmed and rounds to 123457, shown
    // plain as 12.3457 and masked as 12.35. The plain form drops trailing zeros, "0.5", while the
    // mask prints two places, and -0.001 masked rounds to "0.00" with no sign.
    const Case cases[] = {
        { [&] { amount->SetAsFloat(0.125); }, 1250, "0.125", "0.13" },
        { [&] { amount->SetAsFloat(2.345); }, 23450, "2.345", "2.35" },
        { [&] { amount->SetAsFloat(-2.345); }, -23450, "-2.345", "-2.35" },
        { [&] { amount->SetAsFloat(-0.001); }, -10, "-0.001", "0.00" },
        { [&] { amount->SetAsString(u"0.5"_s); }, 5000, "0.5", "0.50" },
        { [&] { amount->SetAsString(u" 12.34567 "_s); }, 123457, "12.3457", "12.35" },
        { [&] { amount->SetAsInteger(3); }, 30000, "3", "3.00" },
        { [&] { amount->SetAsMoney(1); }, 1, "0.0001", "0.00" },
        { [&] { amount->SetAsVariant(2.5); }, 25000, "2.5", "2.50" },
        { [&] { amount->SetAsVariant(QVariant(u"1.25"_s)); }, 12500, "1.25", "1.25" },
    };
    kinds->Edit();
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(amount->AsMoney(), c.money);
        // An empty format selects the plain form.
        amount->SetDisplayFormat(QString());
        EXPECT_EQ(amount->DisplayText(), QString::fromUtf8(c.plain));
        EXPECT_EQ(amount->AsString(), QString::fromUtf8(c.plain));
        amount->SetDisplayFormat(u"#0.00"_s);
        EXPECT_EQ(amount->DisplayText(), QString::fromUtf8(c.masked));
        EXPECT_EQ(amount->Text(), QString::fromUtf8(c.masked)); // the editor shows the mask too
    }
    // Empty text clears the field to null.
    amount->SetText(QString());
    EXPECT_TRUE(amount->IsNull());
    EXPECT_EQ(amount->Text(), QString());
}

TEST_F(FieldTest, MoneyTextUsesTheUsersDecimalSeparatorAndNamesBadText)
{
    kinds->Edit();
    // QLocale::setDefault changes the default for the whole process; a German locale makes ',' the
    // decimal separator for both parsing and display.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    amount->SetAsString(u"2,5"_s);
    EXPECT_EQ(amount->AsMoney(), 25000);
    amount->SetDisplayFormat(u"#0.00"_s);
    EXPECT_EQ(amount->DisplayText(), u"2,50"_s);
    EXPECT_EQ(ErrorOf([&] { amount->SetAsString(u"2.5"_s); }),
        u"'2.5' is not a valid floating point value for field 'Amount'"_s);
    // Back to US English, which the remaining checks and the M/d/yy dates in
    // OtherKindsConvertAndNameBadText expect.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // A stray letter, a second point, a doubled sign and a group separator are each refused as not
    // a number.
    for (const char* bad : { "abc", "1.2.3", "12a", "--1", "1,000" }) {
        EXPECT_EQ(ErrorOf([&] { amount->SetAsString(QString::fromUtf8(bad)); }),
            u"'%1' is not a valid floating point value for field 'Amount'"_s.arg(QString::fromUtf8(bad)));
    }
    // A number beyond what the field holds is called too large, not "not a number".
    for (const char* big : { "999999999999999999", "-1e20", "1000000000000000" }) {
        // "1000000000000000" is 10^15, above the largest amount of about 9.2 × 10^14, so it is
        // reported as too large rather than as malformed.
        EXPECT_EQ(ErrorOf([&] { amount->SetAsString(QString::fromUtf8(big)); }),
            u"'%1' is too large for field 'Amount'"_s.arg(QString::fromUtf8(big)));
    }
    // Still 25000, from the "2,5" set above.
    EXPECT_EQ(amount->AsMoney(), 25000); // a refused text changes nothing
}

TEST_F(FieldTest, MoneyIsStoredAsExactTenThousandths)
{
    kinds->Edit();
    // The largest count is written exactly as an integer.
    amount->SetAsMoney(std::numeric_limits<qint64>::max());
    kinds->FieldByName(u"Wide"_s)->SetAsString(u"1.5"_s);
    kinds->Post();
    EXPECT_EQ(Scalar(u"select typeof(Amount) || ':' || Amount from Kinds"_s).toString(),
        u"integer:9223372036854775807"_s);
    // A DECIMAL column is written as a SQLite real, though its field is a money field.
    EXPECT_EQ(Scalar(u"select typeof(Wide) || ':' || Wide from Kinds"_s).toString(), u"real:1.5"_s);
    kinds->Close();
    kinds->Open();
    // Reopening reads the same count back without loss.
    EXPECT_EQ(amount->AsMoney(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(kinds->FieldByName(u"Wide"_s)->AsString(), u"1.5"_s);
    // As a variant a money field gives its amount, not the stored count.
    EXPECT_EQ(kinds->FieldByName(u"Wide"_s)->AsVariant(), QVariant(1.5));
    EXPECT_EQ(kinds->ValueAt(0, kinds->FieldByName(u"Wide"_s)->Index()), QVariant(1.5));
}

TEST_F(FieldTest, UnrepresentableMoneyShowsOverflow)
{
    // 1e300 cannot be held as ten-thousandths in a qint64.
    Sql(u"UPDATE Kinds SET Wide = 1e300"_s);
    kinds->Close();
    kinds->Open();
    TField* wide = kinds->FieldByName(u"Wide"_s);
    // The text form shows (Overflow) while AsFloat still returns the stored double.
    EXPECT_EQ(wide->DisplayText(), u"(Overflow)"_s);
    EXPECT_EQ(wide->AsFloat(), 1e300);
}

TEST_F(FieldTest, OtherKindsConvertAndNameBadText)
{
    kinds->Edit();
    TField* num = kinds->FieldByName(u"Num"_s);
    num->SetAsString(u"42"_s);
    EXPECT_EQ(num->AsInteger(), 42);
    EXPECT_EQ(
        ErrorOf([&] { num->SetAsString(u"4x"_s); }), u"'4x' is not a valid integer value for field 'Num'"_s);
    // 1e12 does not fit the integer field; only the start of the message is checked.
    EXPECT_EQ(ErrorOf([&] { num->SetAsFloat(1e12); }).left(5), u"Value"_s);

    TField* day = kinds->FieldByName(u"Day"_s);
    day->SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Under the US default locale a date shows as M/d/yy, and a time is added only when it is not
    // midnight.
    EXPECT_EQ(day->DisplayText(), u"3/5/24"_s); // no time part when it is midnight
    day->SetAsDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
    EXPECT_EQ(day->DisplayText(), u"3/5/24 "_s + QLocale().toString(QTime(14, 30), QLocale::ShortFormat));
    // Date text is parsed in the same short form.
    day->SetAsString(u"3/6/24"_s);
    EXPECT_EQ(day->AsDateTime().date(), QDate(2024, 3, 6));
    EXPECT_EQ(
        ErrorOf([&] { day->SetAsString(u"not a day"_s); }), u"'not a day' is not a valid date and time"_s);

    TField* ratio = kinds->FieldByName(u"Ratio"_s);
    ratio->SetAsString(u"0.25"_s);
    EXPECT_EQ(ratio->AsFloat(), 0.25);
    EXPECT_EQ(ErrorOf([&] { ratio->SetAsString(u"x"_s); }),
        u"'x' is not a valid floating point value for field 'Ratio'"_s);

    kinds->FieldByName(u"Flag"_s)->SetAsString(u"yes"_s);
    // "yes" is taken as true and read back as "True".
    EXPECT_EQ(kinds->FieldByName(u"Flag"_s)->AsString(), u"True"_s);
    kinds->FieldByName(u"Note"_s)->SetAsString(u"line 1\nline 2 \u00e9"_s);
    kinds->FieldByName(u"Label"_s)->SetAsString(u"\u65e5\u672c"_s);
    kinds->Post();

    kinds->Close();
    kinds->Open();
    EXPECT_EQ(kinds->FieldByName(u"Day"_s)->AsDateTime(), QDateTime(QDate(2024, 3, 6), QTime(0, 0)));
    // The date is stored as text in yyyy-MM-dd HH:mm:ss form.
    EXPECT_EQ(Scalar(u"select '' || Day from Kinds"_s).toString(), u"2024-03-06 00:00:00"_s);
    EXPECT_EQ(kinds->FieldByName(u"Note"_s)->AsString(), u"line 1\nline 2 \u00e9"_s);
    EXPECT_EQ(kinds->FieldByName(u"Label"_s)->AsString(), u"\u65e5\u672c"_s);
    EXPECT_TRUE(kinds->FieldByName(u"Flag"_s)->AsBoolean());
    EXPECT_EQ(kinds->FieldByName(u"Num"_s)->AsInteger(), 42);
}

TEST_F(FieldTest, DeclaredFieldsAreTheFixedList)
{
    // A cursor built by hand on the fixture's connection, so fields can be declared before Open.
    TADOTable t;
    t.SetConnection(&conn);
    t.SetTableName(u"Kinds"_s);
    // Fields declared before Open become the only fields: Num and the other columns get none.
    auto* a = t.AddField<TBCDField>(u"Amount"_s);
    a->SetDisplayFormat(u"#0.00"_s);
    t.Open();
    EXPECT_EQ(t.FieldCount(), 1);
    EXPECT_EQ(t.FindField(u"Num"_s), nullptr);

    TADOTable bad;
    bad.SetConnection(&conn);
    bad.SetTableName(u"Kinds"_s);
    // A declared field with no matching column makes Open throw and leaves the cursor closed.
    bad.AddField<TIntegerField>(u"Missing"_s);
    EXPECT_EQ(ErrorOf([&] { bad.Open(); }), u"Field 'Missing' not found"_s);
    EXPECT_FALSE(bad.Active());
}

} // namespace
