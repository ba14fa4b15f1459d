#pragma once

#include <vector>

#include "KELBaseUnknown.h"
#include "KELRep.h"
#include "VisSGObserver.h"
#include "VisSGObserverScript.h"
#include "VisSGOccurrenceUpdateData.h"

// One FeatureModified call as an observer received it.
struct FeatureModifiedCall {
  VisSGObserver* _Observer;
  KELRep* _Rep;
  const VisSGOccurrenceUpdateData* _Data;
  VisSGOccurrenceUpdateData _Received;  // the record's content during the call
  KELBaseUnknown* _Bound;               // what the watched component was bound to then
};

// An observer that logs each FeatureModified call into a log shared with
// other observers (so the log shows the order across them), then lets the
// observer run it. When given a component to watch, it also logs that
// component's GetImpl(0) at the time of the call. It is its own script.
class FeatureModifiedRecorder final : public VisSGObserver, private VisSGObserverScript {
 public:
  FeatureModifiedRecorder(KELRep& root, std::vector<FeatureModifiedCall>& log,
                          const KELBaseUnknown* watched = nullptr)
      : VisSGObserver(root), _Log(log), _Watched(watched) {
    SetScript(this);
  }

 private:
  void RunFeatureModified(VisSGObserver& observer, KELRep& rep,
                          const VisSGOccurrenceUpdateData& data) override {
    _Log.push_back({&observer, &rep, &data, data, _Watched ? _Watched->GetImpl(0) : nullptr});
    VisSGObserverScript::RunFeatureModified(observer, rep, data);
  }

  std::vector<FeatureModifiedCall>& _Log;
  const KELBaseUnknown* _Watched;
};
