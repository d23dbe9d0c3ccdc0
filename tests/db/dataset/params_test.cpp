/*
 * Checks three parts of the parameter layer through their public calls. ParseSQL turns colon names
 * outside quotes into "?" markers and keeps the names. A TParams built from SQL holds one
 * parameter per name, whatever its case. A TParam's setter fixes its type, and its readers convert
 * the value or throw.
 */
#include "db/dataset/params.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"

namespace {

TEST(ParseSQL, ColonNamesOutsideQuotesBecomeMarkers) {
  struct Case {
    const char* text;
    const char* parsed;
    std::vector<std::string> names;
  };
  // Names are listed in the order they appear, and a repeated name repeats, as ":p" twice gives
  // {"p", "p"}. Text in single or double quotes (doubled quotes included), a "::" cast, a lone
  // colon, a trailing colon and an unterminated quote all keep their colons. A name stops at a
  // character like "$".
  const Case cases[] = {
      {"select * from t where a = :a and b = :B",
       "select * from t where a = ? and b = ?",
       {"a", "B"}},
      {"x=:a", "x=?", {"a"}},
      {"f(:p1,:p_2)", "f(?,?)", {"p1", "p_2"}},
      {"a = :p or b = :p", "a = ? or b = ?", {"p", "p"}},
      {"select ':x' from t where c = :c", "select ':x' from t where c = ?", {"c"}},
      {"select 'it''s :no' from t where d=:d", "select 'it''s :no' from t where d=?", {"d"}},
      {"select \"col:x\" from t", "select \"col:x\" from t", {}},
      {"select \"a\"\"b:c\" from t", "select \"a\"\"b:c\" from t", {}},
      {"where h = '10:30'", "where h = '10:30'", {}},
      {"select a::int from t", "select a::int from t", {}},
      {"a : b", "a : b", {}},
      {"ends with :", "ends with :", {}},
      {"x = :n$", "x = ?$", {"n"}},
      {"'unterminated :x", "'unterminated :x", {}},
      {"", "", {}},
  };
  for (const Case& c : cases) {
    const TParsedSQL parsed = ParseSQL(c.text);
    EXPECT_EQ(parsed.Text, c.parsed) << c.text;
    EXPECT_EQ(parsed.Names, c.names) << c.text;
  }
}

TEST(Params, CreatedOncePerNameIgnoringCase) {
  TParams params;
  params.Add("old");
  // ":Fecha" and ":FECHA" share one parameter, which keeps the first spelling. As the checks below
  // assert, passing true leaves only the names found in the text, so "old" is gone.
  const std::string text = params.ParseSQL("a = :Fecha or b = :FECHA or c = :porc", true);
  EXPECT_EQ(text, "a = ? or b = ? or c = ?");
  ASSERT_EQ(params.Count(), 2);
  EXPECT_EQ(params.Items(0).Name(), "Fecha");
  EXPECT_EQ(params.Items(1).Name(), "porc");
  EXPECT_EQ(&params.ParamByName("fecha"), &params.Items(0));
  try {
    params.ParamByName("old");
    ADD_FAILURE();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Parameter 'old' not found");
  }
  // Two items means index 2 is past the end, so it throws EListError rather than answering.
  EXPECT_THROW(params.Items(2), EListError);
}

TEST(Params, ValuesSetTheirTypeAndConvert) {
  TParam p("x");
  EXPECT_TRUE(p.IsNull());
  EXPECT_EQ(p.AsString(), "");
  // A raw 8000 reads back as "0.8", so raw units are ten-thousandths; the same scale gives raw
  // 123456789012345 for 12345678901.2345 below.
  p.SetAsCurrency(Currency::FromRaw(8000));
  EXPECT_EQ(p.DataType(), TFieldType::ftCurrency);
  EXPECT_EQ(p.AsString(), "0.8");
  EXPECT_EQ(BcdToStr(p.AsBCD(), '.'), "0.8");
  p.SetAsFMTBCD(StrToBcd("12345678901.2345", '.'));
  EXPECT_EQ(p.DataType(), TFieldType::ftFMTBcd);
  EXPECT_EQ(p.AsCurrency().Raw(), 123456789012345);
  p.SetAsDate(EncodeDate(2023, 3, 30));
  EXPECT_EQ(p.DataType(), TFieldType::ftDate);
  EXPECT_EQ(p.AsString(), "30/03/2023");
  EXPECT_EQ(p.AsDateTime(), EncodeDate(2023, 3, 30));
  // A value read narrower is refused, not wrapped.
  p.SetAsFloat(-2.9);
  // -2.9 is truncated toward zero to -2.
  EXPECT_EQ(p.AsInteger(), -2);
  // -2147483649 is one below the 32-bit minimum, and 1e30 is far above the maximum; both throw
  // instead of wrapping.
  for (const double wide : {-2147483649.0, 1e30}) {
    p.SetAsFloat(wide);
    EXPECT_THROW(p.AsInteger(), EConvertError) << wide;
  }
  p.SetAsInteger(-4);
  EXPECT_EQ(p.AsFloat(), -4.0);
  // An integer value has no date-time reading and throws.
  EXPECT_THROW(p.AsDateTime(), EConvertError);
  p.Clear();
  EXPECT_TRUE(p.IsNull());
  // Clear makes the value null but keeps the type last set.
  EXPECT_EQ(p.DataType(), TFieldType::ftInteger);
}

}  // namespace
