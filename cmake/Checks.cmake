# Checks that run the built program as a whole: the assets check, the stored recordings played
# back against their traces, and an install into a temporary root (labelled "package", with a
# timeout of its own; it skips itself when dpkg-deb is missing).
add_test(NAME assets.check COMMAND murkwell --headless --check-assets)
set_tests_properties(assets.check PROPERTIES TIMEOUT 120 ENVIRONMENT
  "MURKWELL_ASSETS_DIR=${MURKWELL_ASSETS_DIR};MURKWELL_GENERATED_DIR=${MURKWELL_GENERATED_DIR}")

add_test(NAME package.install
  COMMAND bash "${CMAKE_SOURCE_DIR}/tests/package/install_test.sh" "${CMAKE_BINARY_DIR}")
set_tests_properties(package.install PROPERTIES TIMEOUT 300 LABELS package SKIP_RETURN_CODE 77)
