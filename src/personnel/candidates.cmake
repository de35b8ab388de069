# Candidates: the tab "Собеседование", the candidate card and its filter.
target_sources(tevo_rules PRIVATE
    personnel/candidates/candidates.cpp personnel/candidates/candidates.h)
target_sources(tevo_screens PRIVATE
    personnel/candidates/candidates_page.cpp personnel/candidates/candidates_page.h
    personnel/candidates/candidate_card.cpp personnel/candidates/candidate_card.h
    personnel/candidates/candidate_filter_dialog.cpp personnel/candidates/candidate_filter_dialog.h
    personnel/candidates/date_field.h)
