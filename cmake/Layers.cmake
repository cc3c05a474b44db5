# Each layer of src/ sees only the layers below it. The code spells its
# includes from src/ ("crypto/hash.h", "window_logic/tessarn.h"), so handing every
# target src/ itself would let a lower layer reach a higher one. Instead each
# layer gets an include root of its own in the build tree, holding symbolic
# links to just the source folders it owns:
#
#   layers/i18n      i18n
#   layers/crypto    crypto
#   layers/age       age
#   layers/core      core
#   layers/window_logic  window_logic
#   layers/gui       gui
#   layers/cli       cli
#
# A target is given its own root plus, through what it links, the roots below
# it, so from src/crypto a "window_logic/..." include finds no file and the compile
# stops there. Relative spellings ("../window_logic/x.h") would slip past this; the tree
# uses none.
function(tessarn_layer_root layer)
  set(root ${PROJECT_BINARY_DIR}/layers/${layer})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  add_library(tessarn_layer_${layer} INTERFACE)
  target_include_directories(tessarn_layer_${layer} INTERFACE ${root})
endfunction()

tessarn_layer_root(i18n i18n)
tessarn_layer_root(crypto crypto)
tessarn_layer_root(age age)
tessarn_layer_root(core core)
tessarn_layer_root(window_logic window_logic)
tessarn_layer_root(gui gui)
tessarn_layer_root(cli cli)
