tevo_rules_test(tst_address personnel/tst_address.cpp)
