# grimlift_embed_binary(<out-var> <input-file> <namespace> <symbol>)
#
# Adds a build step that turns <input-file> into a C++ source defining
#   extern const unsigned char <namespace>::<symbol>[];
#   extern const std::size_t <namespace>::<symbol>Size;
# and appends the generated source's path to <out-var>. The source is
# regenerated whenever the input file changes.
set(GRIMLIFT_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(grimlift_embed_binary out_var input ns symbol)
  get_filename_component(input ${input} ABSOLUTE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DEMBED_INPUT=${input} -DEMBED_OUTPUT=${output}
            -DEMBED_NAMESPACE=${ns} -DEMBED_SYMBOL=${symbol} -P ${GRIMLIFT_EMBED_SCRIPT}
    DEPENDS ${input} ${GRIMLIFT_EMBED_SCRIPT}
    COMMENT "Embedding ${input}"
    VERBATIM)
  set(${out_var} ${${out_var}} ${output} PARENT_SCOPE)
endfunction()

# Script mode: run by the command above.
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED EMBED_INPUT)
  file(READ ${EMBED_INPUT} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  # Sixteen bytes to a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\n    " bytes "${bytes}")
  get_filename_component(name ${EMBED_INPUT} NAME)
  file(WRITE ${EMBED_OUTPUT}.tmp
"// Generated at build time from ${name}. Do not edit.
#include <cstddef>

namespace ${EMBED_NAMESPACE} {

extern const unsigned char ${EMBED_SYMBOL}[];
extern const std::size_t ${EMBED_SYMBOL}Size;

const unsigned char ${EMBED_SYMBOL}[] = {
    ${bytes}
};
const std::size_t ${EMBED_SYMBOL}Size = ${size};

}  // namespace ${EMBED_NAMESPACE}
")
  file(RENAME ${EMBED_OUTPUT}.tmp ${EMBED_OUTPUT})
endif()
