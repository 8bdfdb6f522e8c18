/*
 * Runs the five finish outcomes through one table, checking each enum number, then loading and
 * saving it through the type's field codec. A renumbered or renamed outcome fails under its own
 * trace.
 */
#include "game_data/finish_type.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/type_registry.h"

namespace {

// The outcomes keep their numbers and read and write by their names in content files.
TEST(FinishTypeTest, NamesAndNumbersRoundTrip) {
  struct Case {
    const char* name;
    FinishType value;
    std::int32_t number;
  };
  const Case cases[] = {{"成功", FinishType::成功, 0},
                        {"失败", FinishType::失败, 1},
                        {"没位置", FinishType::没位置, 2},
                        {"时间到", FinishType::时间到, 3},
                        {"None", FinishType::None, 4}};
  using Codec = engine::FieldCodec<FinishType>;
  engine::LoadContext ctx;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(static_cast<std::int32_t>(k.value), k.number);
    // The start value differs from the first four rows, so a Load that left its target untouched
    // fails there.
    FinishType loaded = FinishType::None;
    Codec::Load(loaded, engine::Json(k.name), ctx);
    EXPECT_EQ(loaded, k.value);
    EXPECT_EQ(Codec::Save(k.value), engine::Json(k.name));
  }
}

}  // namespace
