# Address entry: the classifier's lookups, its connection and import, the address dialog and pick list.
target_sources(tevo_rules PRIVATE
    personnel/addresses/address_classifier.cpp personnel/addresses/address_classifier.h
    personnel/addresses/kladr_connection.cpp personnel/addresses/kladr_connection.h
    personnel/addresses/kladr_import.cpp personnel/addresses/kladr_import.h
    app/cli_kladr.cpp app/cli_kladr.h
)
target_sources(tevo_screens PRIVATE
    personnel/addresses/address_dialog.cpp personnel/addresses/address_dialog.h
    personnel/addresses/classifier_pick_list.cpp personnel/addresses/classifier_pick_list.h
)
