/*
 * Checks that fields join in the order added and that reserved characters and non-ASCII bytes are
 * percent-encoded in keys and values.
 */
#include "engine/services/WebForm.h"

#include <gtest/gtest.h>

using engine::WebForm;

namespace {

TEST(WebForm, EncodesEverythingButUnreservedCharacters) {
  WebForm form;
  form.Add("name with space", "a&b=c+d").Add("zh", "\xE4\xB8\xAD").Add("empty", "").Add("ok", "A-z.0_9~");
  EXPECT_EQ(form.Encode(), "name%20with%20space=a%26b%3Dc%2Bd&zh=%E4%B8%AD&empty=&ok=A-z.0_9~");
}

}  // namespace
