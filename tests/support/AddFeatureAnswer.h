#pragma once

// While one lives, VisSGOccurrenceNode::AddFeature as called from outside the
// platform library (by the module, by tests) gives an answer that disagrees
// with what it does: a platform may answer anything there. The test program
// that links AddFeatureAnswer.cpp interposes the function; calls inside the
// platform bind to its own and are left alone.
class AddFeatureAnswer {
 public:
  enum class Lie {
    TakesButAnswersZero,   // the node holds the feature, the answer is 0
    RefusesButAnswersOne,  // the node is left as it was, the answer is 1
  };
  explicit AddFeatureAnswer(Lie lie);
  AddFeatureAnswer(const AddFeatureAnswer&) = delete;
  AddFeatureAnswer& operator=(const AddFeatureAnswer&) = delete;
  ~AddFeatureAnswer();
};
