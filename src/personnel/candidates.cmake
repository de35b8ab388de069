# Candidates: the tab "Собеседование", the candidate card and its filter.
target_sources(tevo_rules PRIVATE
    personnel/candidates/candidates.cpp personnel/candidates/candidates.h)
