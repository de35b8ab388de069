# Addresses: the nine-part text and the classifier.
target_sources(tevo_rules PRIVATE
    personnel/address.cpp personnel/address.h
)
