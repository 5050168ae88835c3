// Every element family of the game, one line each. The order is the order in
// which they read the map and are asked the board's questions.
#include "board/elements/BambooElement.h"
#include "board/elements/BarrierElement.h"
#include "board/elements/ConveyorBeltElement.h"
#include "board/elements/CrabElement.h"
#include "board/elements/ElementList.h"
#include "board/elements/FireElement.h"
#include "board/elements/FlamerElement.h"
#include "board/elements/IceElement.h"
#include "board/elements/LockElement.h"
#include "board/elements/OilElement.h"
#include "board/elements/PepperExitElement.h"
#include "board/elements/PortalElement.h"
#include "board/elements/ShrimpElement.h"
#include "board/elements/SoupElement.h"
#include "board/elements/TofuElement.h"
#include "board/elements/WaterElement.h"

namespace larder {

void addBoardElements(ElementList& elements, MatchThreeChessBoard& board) {
    elements.add<LockElement>(board);
    elements.add<CrabElement>(board);
    elements.add<BambooElement>(board);
    elements.add<PepperExitElement>(board);
    elements.add<IceElement>(board);
    elements.add<OilElement>(board);
    elements.add<FireElement>(board);
    elements.add<FlamerElement>(board);
    elements.add<WaterElement>(board);
    elements.add<WaterJetElement>(board);
    elements.add<BarrierElement>(board);
    elements.add<PortalElement>(board);
    elements.add<ConveyorBeltElement>(board);
    elements.add<SoupElement>(board);
    elements.add<TofuElement>(board);
    elements.add<ShrimpElement>(board);
}

}  // namespace larder
