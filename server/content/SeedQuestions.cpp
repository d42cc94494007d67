/*
 * Holds a fixed set of quiz questions compiled into the program and puts them into a question
 * store that has none. The check and the insert sit together in SeedIfEmpty, which takes its rows
 * from All, so a caller can run it at every start without piling up duplicates. The rows carry no
 * id or time of their own: the store assigns the ids, and the caller supplies the time.
 */
#include "server/content/SeedQuestions.h"

namespace server {

// Builds a fresh vector on each call, so a caller may change its copy freely. The place of an
// answer in the row is what marks it as right, so reordering the three texts changes which one
// counts. Backslashes are doubled for C++: "\\(\\frac{3}{4}\\)" in the source is \(\frac{3}{4}\)
// at run time.
std::vector<QuestionRow> SeedQuestions::All() {
    // {id (assigned by the store), category, question, right answer, two wrong answers}
    return {
        {0, 1, "Qual é a capital do Brasil?", "Brasília", "Rio de Janeiro", "Salvador"},
        {0, 1, "Em que ano o Brasil sediou a Copa do Mundo de futebol masculino pela segunda vez?",
         "2014", "2010", "2018"},
        {0, 2, "Qual gás as plantas absorvem do ar para fazer a fotossíntese?", "Gás carbônico",
         "Oxigênio", "Nitrogênio"},
        {0, 2, "Qual é o maior bioma brasileiro em área?", "Amazônia", "Cerrado", "Caatinga"},
        {0, 3, "A partir de que idade o voto é obrigatório no Brasil?", "18 anos", "16 anos",
         "21 anos"},
        {0, 3, "Em que ano foi promulgada a atual Constituição Federal do Brasil?", "1988", "1946",
         "1967"},
        {0, 4, "Quem escreveu o romance \"Dom Casmurro\"?", "Machado de Assis", "José de Alencar",
         "Graciliano Ramos"},
        {0, 4, "Em que estado fica a cidade histórica de Ouro Preto?", "Minas Gerais", "Bahia",
         "Goiás"},
        {0, 5, "Ao nível do mar, a que temperatura a água pura ferve?", "100 °C", "90 °C",
         "120 °C"},
        {0, 5, "Qual é a fórmula química da água?", "H2O", "CO2", "O2"},
        {0, 6, "Em que ano foi assinada a Lei Áurea, que aboliu a escravidão no Brasil?", "1888",
         "1822", "1889"},
        {0, 6, "Qual rio é conhecido como \"Velho Chico\"?", "Rio São Francisco", "Rio Parnaíba",
         "Rio Tocantins"},
        {0, 7, "Qual figura de linguagem aparece em \"Esta sala é um forno\"?", "Metáfora",
         "Eufemismo", "Ironia"},
        {0, 7, "Qual destas palavras é proparoxítona?", "Lâmpada", "Café", "Saúde"},
        {0, 8, "Quanto é 15% de R$ 200,00?", "R$ 30,00", "R$ 15,00", "R$ 20,00"},
        {0, 8, "Quanto é \\(\\frac{3}{4} + \\frac{1}{4}\\)?", "1", "\\(\\frac{4}{8}\\)",
         "\\(\\frac{3}{16}\\)"},
        {0, 8, "Quanto mede cada ângulo interno de um triângulo equilátero?", "60°", "90°", "45°"},
        {0, 9, "Quantos jogadores cada time tem em campo numa partida de futebol?", "11", "10",
         "12"},
        {0, 9, "Qual piloto brasileiro, tricampeão de Fórmula 1, morreu em 1994?", "Ayrton Senna",
         "Nelson Piquet", "Emerson Fittipaldi"},
        {0, 10, "Por qual filme de 1998 Fernanda Montenegro foi indicada ao Oscar de melhor atriz?",
         "Central do Brasil", "O Auto da Compadecida", "Carandiru"},
        {0, 12, "Em que jogo as peças são rei, dama, torre, bispo, cavalo e peão?", "Xadrez",
         "Damas", "Gamão"},
        {0, 13, "Quem compôs \"Garota de Ipanema\" com Vinicius de Moraes?", "Tom Jobim",
         "Chico Buarque", "Caetano Veloso"},
        {0, 13, "Qual pequeno instrumento de quatro cordas é típico do samba e do choro?",
         "Cavaquinho", "Viola caipira", "Sanfona"},
        {0, 14, "O que significa a sigla CPU?", "Unidade central de processamento",
         "Unidade de controle de potência", "Placa de vídeo principal"},
        {0, 14, "Quantos bits formam um byte?", "8", "4", "16"},
    };
}

bool SeedQuestions::SeedIfEmpty(QuestionStore& store, int64_t nowMs) {
    // A single stored question is enough to stop the seeding, so rows added to All() later do not
    // reach a bank that is already filled.
    if (store.Count() > 0) return false;
    // The whole set goes in with one call and one time, so no row is newer than another by nowMs.
    store.Add(All(), nowMs);
    return true;
}

}  // namespace server
