# Daily piece-work orders: rules and the screen.
tevo_rules_test(tst_daily_orders personnel/orders/tst_daily_orders.cpp personnel/orders/orders_fixture.h
    personnel/timesheet/staff_fixture.h support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_daily_orders PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}")
add_dependencies(tst_daily_orders tevo_forms)
tevo_test(tst_daily_orders_screen personnel/orders/tst_daily_orders_screen.cpp
    personnel/orders/orders_fixture.h personnel/timesheet/staff_fixture.h
    support/sheet_reader.cpp support/sheet_reader.h)
target_compile_definitions(tst_daily_orders_screen PRIVATE TEVO_FORMS_DIR="${TEVO_FORMS_DIR}"
    TEVO_SCREENSHOTS_DIR="${CMAKE_BINARY_DIR}/screenshots")
add_dependencies(tst_daily_orders_screen tevo_forms)
tevo_rules_test(tst_daily_orders_server personnel/orders/tst_daily_orders_server.cpp)
