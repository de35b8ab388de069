# Material values: rules and screens.
tevo_rules_test(tst_material_values personnel/values/tst_material_values.cpp personnel/values/values_fixture.h
    support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_material_values PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_material_values tevo_forms)
tevo_test(tst_values_screens personnel/values/tst_values_screens.cpp personnel/values/values_fixture.h
    personnel/employees/card_script.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_values_screens PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}"
    TEVO_PNG_DIR="${CMAKE_BINARY_DIR}/screens")
add_dependencies(tst_values_screens tevo_forms)
