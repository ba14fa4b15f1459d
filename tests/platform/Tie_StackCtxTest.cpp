/*
 * Checks a scoped binding. Run ties an object to an extension so that GetImpl(0) answers that
 * object, and it keeps the object bound before in _Previous. The end of the scope puts that one
 * back, so nested calls on one extension unwind innermost first. With a null extension Run returns
 * null, yet still fills both members.
 */
#include <gtest/gtest.h>

#include "CountingSticker.h"
#include "KELContractBreaks.h"
#include "Tie_StackCtx.h"

namespace {

TEST(Tie_StackCtxTest, BindsForItsLifeAndRestoresNestedBindingsInOrder) {
  StickerPool pool;
  CountingSticker* extension = pool.Make("extension");
  CountingSticker* outer = pool.Make("outer");
  CountingSticker* inner = pool.Make("inner");
  {
    Tie_StackCtx outerCall;
    EXPECT_EQ(outerCall.Run(extension, outer), extension);
    EXPECT_EQ(extension->GetImpl(0), outer);
    EXPECT_EQ(outerCall._Previous, nullptr);
    {
      Tie_StackCtx innerCall;
      EXPECT_EQ(innerCall.Run(extension, inner), extension);
      EXPECT_EQ(extension->GetImpl(0), inner);
      EXPECT_EQ(innerCall._Previous, outer);
      // Both calls bind the same extension and so share one location: the inner call found outer
      // there and puts it back on leaving.
      EXPECT_EQ(innerCall._Location, outerCall._Location);
    }
    EXPECT_EQ(extension->GetImpl(0), outer);
    // Another kind is answered all the same, and counted.
    KELContractBreaks& breaks = KELRecordedContractBreaks();
    const int before = breaks._GetImplKindsOtherThanZero;
    EXPECT_EQ(extension->GetImpl(1), outer);
    EXPECT_EQ(breaks._GetImplKindsOtherThanZero, before + 1);
    breaks._GetImplKindsOtherThanZero = before;  // on purpose
  }
  EXPECT_EQ(extension->GetImpl(0), nullptr);
  EXPECT_EQ(pool.Extra(outer), 0) << "a binding holds no reference";
}

TEST(Tie_StackCtxTest, WithNoExtensionRunFillsBothMembersAndChangesNothing) {
  StickerPool pool;
  CountingSticker* object = pool.Make("object");
  Tie_StackCtx call;
  EXPECT_EQ(call.Run(nullptr, object), nullptr);
  EXPECT_NE(call._Location, nullptr);
  EXPECT_EQ(call._Previous, nullptr);
}

}  // namespace
