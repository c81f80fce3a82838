#pragma once
// The resources of a jobs grid's cells and column headers. The UI builds a
// column's cell and header from them; the model stores them in each column's
// info (and on the server, in the panel preferences) and maps a stored
// header number to its cell. Both name them here, so that a renumbered cell
// or header cannot leave the model storing the old number.
#include "PMTypes.h"

// Column headers: a text column's, the check-out state column's, and the
// icon headers of the placement, notes and linked columns.
constexpr RsrcID kQZUITextColumnHeaderRsrcID = 60600;
constexpr RsrcID kQZUICheckoutColumnHeaderRsrcID = 60700;
constexpr RsrcID kQZUIPlacementColumnHeaderRsrcID = 60710;
constexpr RsrcID kQZUINotesColumnHeaderRsrcID = 60720;
constexpr RsrcID kQZUILinkedColumnHeaderRsrcID = 60730;
// Cells, by the resource a column's info gives: the check-out state column,
// the name column, any other text column, and the state-icon columns
// (placement, notes, linked).
constexpr RsrcID kQZUICheckoutStateCellRsrcID = 61200;
constexpr RsrcID kQZUINameCellRsrcID = 61100;
constexpr RsrcID kQZUITextCellRsrcID = 60800;
constexpr RsrcID kQZUIIconCellRsrcID = 60810;
