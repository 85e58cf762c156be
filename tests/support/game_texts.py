"""The game's texts, as its boxes and its rules box show them, for the
end-to-end tests."""

SUCCESS = "Výborně, můžeš zkusit další"
EXPLOSION = "Ouha, výbuch tě připravil o život! "
OVERDONE = "To jsi přehnal!"

# The rules box's lines, one a paragraph.
RULES = (
    "Fiktivní chemikálie - kyselina kryptokyanidová",
    "se může ředit vodou v poměru 7 dílů vody a",
    "3 díly kyseliny. Při jiném mísícím poměru kyselina",
    "exploduje. Tvým úkolem je zvolit správné",
    "množství vody, které je zapotřebí ke zředění",
    "určeného množství kyseliny. Splést se spíš jen",
    "o 5%! (autor Tesmarod)",
)
