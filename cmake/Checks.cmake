# Checks that run the built program as a whole: the assets check, the stored recordings played
# back against their traces, and an install into a temporary root (labelled "package", with a
# timeout of its own; it skips itself when dpkg-deb is missing).
add_test(NAME assets.check COMMAND murkwell --headless --check-assets)
set_tests_properties(assets.check PROPERTIES TIMEOUT 120 ENVIRONMENT
  "MURKWELL_ASSETS_DIR=${MURKWELL_ASSETS_DIR};MURKWELL_GENERATED_DIR=${MURKWELL_GENERATED_DIR}")

add_test(NAME package.install
  COMMAND bash "${CMAKE_SOURCE_DIR}/tests/package/install_test.sh" "${CMAKE_BINARY_DIR}")
set_tests_properties(package.install PROPERTIES TIMEOUT 300 LABELS package SKIP_RETURN_CODE 77 COST 60)

file(GLOB MURKWELL_RECORDINGS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/recordings/*.jsonl")
list(FILTER MURKWELL_RECORDINGS EXCLUDE REGEX "\\.trace\\.jsonl$")
foreach(recording ${MURKWELL_RECORDINGS})
  get_filename_component(name ${recording} NAME_WE)
  add_test(NAME replay.${name}
    COMMAND bash "${CMAKE_SOURCE_DIR}/tests/recordings/replay_test.sh" $<TARGET_FILE:murkwell> "${recording}")
  # The longest tests: they start first.
  set_tests_properties(replay.${name} PROPERTIES TIMEOUT 300 LABELS replay COST 100)
endforeach()
