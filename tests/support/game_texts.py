"""The game's messages, as its boxes show them, for the end-to-end tests."""

SUCCESS = "Výborně, můžeš zkusit další"
EXPLOSION = "Ouha, výbuch tě připravil o život! "
OVERDONE = "To jsi přehnal!"
