#pragma once

// What FeatureModified reports: which kind of feature changed. Fields a sender
// leaves alone stay zero.
struct VisSGOccurrenceUpdateData {
  unsigned int _FeatureId = 0;
  unsigned int _Reserved = 0;
};
