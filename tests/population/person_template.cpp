// The content layer has no library of its own yet, so the population tests build the real person
// template from its source here.
#include "content/person_prefab.cpp"  // NOLINT(bugprone-suspicious-include)
