tevo_rules_test(tst_personnel_reports personnel/reports/tst_personnel_reports.cpp personnel/reports/personnel_data.h
    support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_personnel_reports PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_personnel_reports tevo_forms)
tevo_test(tst_personnel_report_screens personnel/reports/tst_personnel_report_screens.cpp
    personnel/reports/personnel_data.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_personnel_report_screens PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_personnel_report_screens tevo_forms)
