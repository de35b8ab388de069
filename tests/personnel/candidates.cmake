tevo_rules_test(tst_candidates personnel/candidates/tst_candidates.cpp personnel/candidates/candidates_data.h
    support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_candidates PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_candidates tevo_forms)
tevo_test(tst_candidates_page personnel/candidates/tst_candidates_page.cpp personnel/candidates/candidates_data.h)
target_compile_definitions(tst_candidates_page PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_candidates_page tevo_forms)
