/*
 * Checks a node's feature store on its own, without an observer. A feature is filed under one bit,
 * 1 shifted by its id; that bit is the key for finding and removing it, and the mask joins the
 * bits held. A new node takes the parent it is given, or none, and has no state flags.
 */
#include <gtest/gtest.h>

#include "VisSGOccurrenceNode.h"

namespace {

struct PlainFeature : VisSGOccurrenceFeature {
  explicit PlainFeature(unsigned int id) : VisSGOccurrenceFeature(id) {}
};

TEST(VisSGOccurrenceNodeTest, HoldsOneFeaturePerKindInAnyOrder) {
  PlainFeature f0(0), f6(6), f9(9), f31(31), another6(6);
  VisSGOccurrenceNode node;
  for (PlainFeature* f : {&f9, &f0, &f31, &f6}) EXPECT_EQ(node.AddFeature(f), 1);
  EXPECT_EQ(node.AddFeature(&another6), 0) << "one feature per kind";
  EXPECT_EQ(node.AddFeature(nullptr), 0);
  EXPECT_EQ(node.GetFeatureMask(), (1u << 0) | (1u << 6) | (1u << 9) | (1u << 31));
  for (PlainFeature* f : {&f0, &f6, &f9, &f31}) EXPECT_EQ(node.GetFeature(f->GetFeatureFlag()), f);
  EXPECT_EQ(node.GetFeature(1u << 7), nullptr);
  EXPECT_EQ(node.GetFeature((1u << 6) | (1u << 9)), nullptr) << "a key is a single flag";

  EXPECT_EQ(node.RemoveFeature(1u << 6), &f6);
  EXPECT_EQ(node.RemoveFeature(1u << 6), nullptr);
  // Taking 6 from between the others must leave 9 and 31 reachable under their own flags.
  EXPECT_EQ(node.GetFeature(1u << 9), &f9);
  EXPECT_EQ(node.GetFeature(1u << 31), &f31);
  for (unsigned int flag : {1u << 0, 1u << 9, 1u << 31})
    EXPECT_NE(node.RemoveFeature(flag), nullptr);
  EXPECT_EQ(node.GetFeatureMask(), 0u);
}

TEST(VisSGOccurrenceNodeTest, StartsDetachedWithNoFlags) {
  VisSGOccurrenceNode root;
  VisSGOccurrenceNode child(&root);
  EXPECT_EQ(root._Parent, nullptr);
  EXPECT_EQ(child._Parent, &root);
  EXPECT_EQ(child._StateFlags, 0u);
}

}  // namespace
